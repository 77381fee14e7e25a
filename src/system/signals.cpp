#include "system/signals.hpp"

#include <unistd.h>

#include <csignal>
#include <ctime>
#include <initializer_list>

#include "system/system_calls.hpp"

namespace flyby::signals {

namespace {

volatile std::sig_atomic_t interruptCount = 0;
volatile std::sig_atomic_t terminatedBy = 0;
void (*restoreHook)() = nullptr;
#ifndef __EMSCRIPTEN__
volatile std::sig_atomic_t deadlineArmed = 0;
volatile std::sig_atomic_t deadlineStatus = -1;
timer_t deadlineTimer{};
itimerspec deadlineDelay{};

extern "C" void onDeadline(int)
{
    _exit(deadlineStatus >= 0 ? deadlineStatus : 128 + terminatedBy);
}
#endif

extern "C" void onSignal(int number)
{
    if (number == SIGINT) {
        interruptCount = interruptCount + 1;
        return;
    }
    terminatedBy = number;
#ifndef __EMSCRIPTEN__
    if (deadlineArmed != 0)
        timer_settime(deadlineTimer, 0, &deadlineDelay, nullptr);  // async-signal-safe
#endif
    if (restoreHook != nullptr) {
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

void endWithinAfterTermination(int graceMs, int status)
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

int terminationSignal() { return terminatedBy; }

bool pending() { return interruptCount != 0 || terminatedBy != 0; }

void reset()
{
    interruptCount = 0;
    terminatedBy = 0;
}

}  // namespace flyby::signals
