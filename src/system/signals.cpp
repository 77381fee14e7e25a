// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#include "system/signals.hpp"

#include <unistd.h>

#include <csignal>
#include <ctime>
#include <initializer_list>

#include "system/system_calls.hpp"

namespace flyby::signals {

namespace {

volatile std::sig_atomic_t interruptCount = 0;
volatile std::sig_atomic_t interruptStatus = 0;
volatile std::sig_atomic_t terminatedBy = 0;
void (*restoreHook)() = nullptr;
#ifndef __EMSCRIPTEN__
volatile std::sig_atomic_t deadlineArmed = 0;    // a timer is made, to start at the first signal
volatile std::sig_atomic_t deadlineRunning = 0;  // it has started
volatile std::sig_atomic_t restoring = 0;        // the deadline has come and puts the device back
volatile std::sig_atomic_t deadlineStatus = -1;
volatile std::sig_atomic_t runStatus = -1;  // the run's own end, once it has come
timer_t deadlineTimer{};
itimerspec deadlineDelay{};

void startDeadline()
{
    if (deadlineArmed == 0 || deadlineRunning != 0)
        return;  // a later signal never puts the end off
    deadlineRunning = 1;
    timer_settime(deadlineTimer, 0, &deadlineDelay, nullptr);  // async-signal-safe
}

// The run did not end in time. The device is put back first, unless a
// handler did so already: a SIGINT runs no restore of its own. The restore
// may block (a terminal's output is), so the timer is set once more and
// its signal let in, and the next expiry ends the process wherever the
// restore is.
extern "C" void onDeadline(int)
{
    if (restoreHook != nullptr && restoring == 0) {
        restoring = 1;
        itimerspec last{};
        last.it_value.tv_nsec = static_cast<long>(restoreGraceMs) * 1'000'000;
        timer_settime(deadlineTimer, 0, &last, nullptr);
        sigset_t alarm;
        sigemptyset(&alarm);
        sigaddset(&alarm, SIGALRM);
        sigprocmask(SIG_UNBLOCK, &alarm, nullptr);
        restoreHook();
    }
    if (deadlineStatus >= 0)
        _exit(deadlineStatus);
    if (runStatus >= 0)
        _exit(runStatus);
    _exit(terminatedBy != 0 ? 128 + terminatedBy : interruptStatus);
}
#endif

extern "C" void onSignal(int number)
{
    if (number == SIGINT)
        interruptCount = interruptCount + 1;
    else
        terminatedBy = number;
#ifndef __EMSCRIPTEN__
    startDeadline();
#endif
    if (number != SIGINT && restoreHook != nullptr) {
        restoreHook();
        std::signal(number, SIG_DFL);
        std::raise(number);
    }
}

}  // namespace

void install(void (*restoreNow)())
{
    restoreHook = restoreNow;
    for (int number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
        installSignalHandler(number, onSignal, {SIGINT, SIGTERM, SIGHUP, SIGQUIT});
}

bool takeInterrupt()
{
    if (interruptCount == 0)
        return false;
    interruptCount = interruptCount - 1;
    return true;
}

bool interruptPending() { return interruptCount != 0; }

void requestInterrupt() { interruptCount = interruptCount + 1; }

void endWithinAfterSignal(int graceMs, int status)
{
#ifdef __EMSCRIPTEN__
    // A page has no signals to end it, and no timers of this kind.
    (void)graceMs;
    (void)status;
#else
    sigevent event{};
    event.sigev_notify = SIGEV_SIGNAL;
    event.sigev_signo = SIGALRM;
    if (deadlineArmed != 0 || timer_create(CLOCK_MONOTONIC, &event, &deadlineTimer) != 0)
        return;
    installSignalHandler(SIGALRM, onDeadline, {});
    deadlineDelay.it_value.tv_sec = graceMs / 1000;
    deadlineDelay.it_value.tv_nsec = static_cast<long>(graceMs % 1000) * 1'000'000;
    deadlineStatus = status;
    deadlineArmed = 1;
#endif
}

void endWithinAfterRun(int status)
{
#ifdef __EMSCRIPTEN__
    (void)status;
#else
    runStatus = status;
    startDeadline();
#endif
}

void setInterruptStatus(int status) { interruptStatus = status; }

int terminationSignal() { return terminatedBy; }

const char* name(int number)
{
    switch (number) {
    case SIGTERM: return "SIGTERM";
    case SIGHUP: return "SIGHUP";
    case SIGQUIT: return "SIGQUIT";
    case SIGINT: return "SIGINT";
    default: return "a signal";
    }
}

bool pending() { return interruptCount != 0 || terminatedBy != 0; }

void reset()
{
    interruptCount = 0;
    interruptStatus = 0;
    terminatedBy = 0;
}

}  // namespace flyby::signals
