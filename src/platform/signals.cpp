/*
 * Signal handlers that mostly record what arrived, for the main program to poll. Interrupts are
 * counted and taken one at a time; the other signals store their number and, given a restore hook,
 * end the process at once.
 */
#include "platform/signals.hpp"

#include <csignal>
#include <initializer_list>

#include "platform/system_calls.hpp"

namespace flyby::signals {

namespace {

volatile std::sig_atomic_t interruptCount = 0;
volatile std::sig_atomic_t terminatedBy = 0;
void (*restoreHook)() = nullptr;

extern "C" void onSignal(int number)
{
    if (number == SIGINT) {
        interruptCount = interruptCount + 1;
        return;
    }
    terminatedBy = number;
    // After the hook, the default action is put back and the signal raised again, so the process's
    // parent sees it ended by that signal.
    if (restoreHook != nullptr) {
        restoreHook();
        std::signal(number, SIG_DFL);
        std::raise(number);
    }
}

}  // namespace

void install(void (*restoreNow)())
{
    // Set before the handlers, so the first signal already finds the hook.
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

int terminationSignal() { return terminatedBy; }

bool pending() { return interruptCount != 0 || terminatedBy != 0; }

void reset()
{
    interruptCount = 0;
    terminatedBy = 0;
}

}  // namespace flyby::signals
