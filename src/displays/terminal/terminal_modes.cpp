// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
// The terminal's modes and screen, and the signal handlers that share them.
// Everything a handler touches is in one struct; the handlers only write
// strings prepared in advance, set the modes and change signal masks and
// actions, all async-signal-safe.

#include "displays/terminal/terminal_modes.hpp"

#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <initializer_list>
#include <string_view>

#include "system/signals.hpp"
#include "system/system_calls.hpp"

namespace flyby::terminal {

namespace {

// CAN first: it cuts off a sequence that a signal may have interrupted.
constexpr std::string_view restoreFromAlternate = "\x18\x1b[?2026l\x1b[0m\x1b[?25h\x1b[?1049l";
constexpr std::string_view restoreOnMain = "\x18\x1b[?2026l\x1b[0m\x1b[?25h";
constexpr std::string_view takeOverScreen = "\x1b[?1049h\x1b[?25l";

// The terminal as the program and its signal handlers both see it.
struct TerminalState {
    int modesFd = -1;  // the terminal whose modes are changed
    termios savedModes{};
    termios rawModes{};
    bool stopHandled = false;  // SIGTSTP has our handler
    volatile std::sig_atomic_t displayOpen = 0;
    volatile std::sig_atomic_t active = 0;  // the terminal is in our modes now
    volatile std::sig_atomic_t onAlternateScreen = 0;
    volatile std::sig_atomic_t resized = 0;
    volatile std::sig_atomic_t resumed = 0;
};

TerminalState state;

// Signals held back while the terminal changes hands, so that no handler
// breaks in half way (a write cut short by one is not resumed once a
// terminating signal has come). With SIGTTOU held the modes are set even
// when the shell has already taken the terminal back, as it may while a
// stopped job restores it.
class HeldSignals {
public:
    explicit HeldSignals(std::initializer_list<int> numbers)
    {
        sigset_t hold;
        sigemptyset(&hold);
        for (const int number : numbers)
            sigaddset(&hold, number);
        sigprocmask(SIG_BLOCK, &hold, &previous_);
    }
    ~HeldSignals() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }
    HeldSignals(const HeldSignals&) = delete;
    HeldSignals& operator=(const HeldSignals&) = delete;

private:
    sigset_t previous_{};
};

bool inForeground() { return ::tcgetpgrp(state.modesFd) == ::getpgrp(); }

void takeTerminalAgain()
{
    const HeldSignals held{SIGTSTP, SIGCONT, SIGWINCH, SIGTTOU};
    ::tcsetattr(state.modesFd, TCSANOW, &state.rawModes);
    if (state.onAlternateScreen != 0)
        writeAll(STDOUT_FILENO, takeOverScreen);
    state.active = 1;
}

extern "C" void onResize(int) { state.resized = 1; }
extern "C" void onContinue(int) { state.resumed = 1; }

// Put the terminal back, stop as the default action would, and take the
// terminal over again when continued in the foreground (in the background
// it is taken when the job comes to the foreground and is continued again).
// The handler is put back from inside itself: installSignalHandler only
// calls sigaction and the signal-set calls.
extern "C" void onStop(int)
{
    const int savedErrno = errno;
    restoreTerminal();
    installSignalHandler(SIGTSTP, SIG_DFL);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &stop, nullptr);
    std::raise(SIGTSTP);
    // Continued.
    installSignalHandler(SIGTSTP, onStop);
    if (state.displayOpen != 0 && state.active == 0 && inForeground())
        takeTerminalAgain();
    state.resumed = 1;
    errno = savedErrno;
}

}  // namespace

bool saveModes(int fd)
{
    state.modesFd = fd;
    if (::tcgetattr(fd, &state.savedModes) != 0)
        return false;
    termios& raw = state.rawModes;
    raw = state.savedModes;
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | ISIG | IEXTEN);
    raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT);
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    return true;
}

void guardModes()
{
    signals::install(restoreTerminal);
    installSignalHandler(SIGWINCH, onResize);
    installSignalHandler(SIGCONT, onContinue);
    struct sigaction previousStop {};
    sigaction(SIGTSTP, nullptr, &previousStop);
    state.stopHandled = previousStop.sa_handler != SIG_IGN;  // ignored: a shell without job control
    if (state.stopHandled)
        installSignalHandler(SIGTSTP, onStop);
}

bool takeTerminal()
{
    const HeldSignals held{SIGTSTP, SIGCONT, SIGWINCH};
    // TCSANOW: keys typed before the start wait for the first key test.
    // SIGTTOU is not held: started in the background, the program stops
    // here until it is brought to the foreground, and the call, broken off
    // by the stop, is made again.
    int result = 0;
    do
        result = ::tcsetattr(state.modesFd, TCSANOW, &state.rawModes);
    while (result != 0 && errno == EINTR);
    if (result != 0)
        return false;
    state.displayOpen = 1;
    state.onAlternateScreen = 1;
    state.active = 1;
    writeAll(STDOUT_FILENO, takeOverScreen);
    return true;
}

void restoreTerminal()
{
    if (state.active == 0)
        return;
    const HeldSignals held{SIGTSTP, SIGCONT, SIGWINCH, SIGTTOU};
    // The modes first: the screen's string may block on a terminal that
    // takes no more output, and a deadline may end the process there; the
    // user's shell still gets its echo and line editing back.
    ::tcsetattr(state.modesFd, TCSANOW, &state.savedModes);
    state.active = 0;
    writeAll(STDOUT_FILENO, state.onAlternateScreen != 0 ? restoreFromAlternate : restoreOnMain);
}

void releaseTerminal()
{
    state.displayOpen = 0;
    restoreTerminal();
    installSignalHandler(SIGWINCH, SIG_DFL);
    installSignalHandler(SIGCONT, SIG_DFL);
    if (state.stopHandled)
        installSignalHandler(SIGTSTP, SIG_DFL);
    state.stopHandled = false;
}

void leaveAlternateScreen()
{
    if (state.onAlternateScreen == 0)
        return;
    state.onAlternateScreen = 0;  // first, so a signal cannot leave it twice
    writeAll(STDOUT_FILENO, restoreFromAlternate);
}

bool terminalTaken() { return state.active != 0; }
bool onAlternateScreen() { return state.onAlternateScreen != 0; }
bool takeResized()
{
    if (state.resized == 0)
        return false;
    state.resized = 0;
    return true;
}

bool retakeIfForeground()
{
    const bool resumed = state.resumed != 0;
    state.resumed = 0;
    if (state.active != 0 || state.displayOpen == 0 || !inForeground())
        return resumed;
    takeTerminalAgain();
    return true;
}

}  // namespace flyby::terminal
