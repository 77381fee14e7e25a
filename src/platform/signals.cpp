#include "platform/signals.hpp"

#include <csignal>
#include <initializer_list>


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
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    for (int number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
        sigaddset(&action.sa_mask, number);
    action.sa_flags = 0;  // interrupt sleeps, so a signal is seen at once
    for (int number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
        sigaction(number, &action, nullptr);
}

bool takeInterrupt()
{
    if (interruptCount == 0)
        return false;
    interruptCount = interruptCount - 1;
    return true;
}

int terminationSignal() { return terminatedBy; }

void reset()
{
    interruptCount = 0;
    terminatedBy = 0;
}

}  // namespace flyby::signals
