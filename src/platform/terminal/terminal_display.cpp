// The terminal display: the picture in braille on the alternate screen, the
// keys from the terminal's bytes, and the terminal put back at every end.

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/displays.hpp"
#include "platform/graphics_screen.hpp"
#include "platform/signals.hpp"
#include "platform/terminal/braille_picture.hpp"
#include "platform/terminal/key_decoder.hpp"
#include "platform/terminal/terminal_colours.hpp"
#include "platform/terminal/terminfo_probe.hpp"

namespace flyby {

namespace {

// What the signal handlers need, set up before the terminal is taken over.
// CAN first: it cuts off a sequence that a signal may have interrupted.
constexpr char restoreFromAlternate[] = "\x18\x1b[?2026l\x1b[0m\x1b[?25h\x1b[?1049l";
constexpr char restoreOnMain[] = "\x18\x1b[?2026l\x1b[0m\x1b[?25h";
constexpr char takeOverScreen[] = "\x1b[?1049h\x1b[?25l";

int modesFd = -1;  // the terminal whose modes are changed
termios savedModes{};
termios rawModes{};
volatile std::sig_atomic_t displayOpen = 0;
volatile std::sig_atomic_t active = 0;  // the terminal is in our modes now
volatile std::sig_atomic_t onAlternateScreen = 0;
volatile std::sig_atomic_t resized = 0;
volatile std::sig_atomic_t resumed = 0;

// Escape sequences must come whole: how long the rest of one may take.
constexpr int escapeTimeoutMs = 40;
// Sleeps wake this often to look at signals.
constexpr std::chrono::milliseconds longestSleep{100};

void writeAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written > 0) {
            data += written;
            size -= static_cast<std::size_t>(written);
        } else if (written < 0 && errno == EAGAIN) {
            pollfd out{fd, POLLOUT, 0};
            ::poll(&out, 1, 100);
        } else if (!(written < 0 && errno == EINTR)) {
            return;  // the terminal is gone; a hangup signal follows
        }
    }
}

template <std::size_t N>
void writeLiteral(const char (&text)[N])
{
    writeAll(STDOUT_FILENO, text, N - 1);
}

bool inForeground() { return ::tcgetpgrp(modesFd) == ::getpgrp(); }

// With SIGTTOU held back the modes are set even when the shell has already
// taken the terminal back, as it may while a stopped job restores it.
void setModes(const termios& modes)
{
    sigset_t hold, previous;
    sigemptyset(&hold);
    sigaddset(&hold, SIGTTOU);
    sigprocmask(SIG_BLOCK, &hold, &previous);
    ::tcsetattr(modesFd, TCSANOW, &modes);
    sigprocmask(SIG_SETMASK, &previous, nullptr);
}

// Async-signal-safe: only write(), tcsetattr() and signal masks.
void restoreTerminal()
{
    if (active == 0)
        return;
    active = 0;
    if (onAlternateScreen != 0)
        writeLiteral(restoreFromAlternate);
    else
        writeLiteral(restoreOnMain);
    setModes(savedModes);
}

void takeTerminalAgain()
{
    setModes(rawModes);
    if (onAlternateScreen != 0)
        writeLiteral(takeOverScreen);
    active = 1;
}

extern "C" void onResize(int) { resized = 1; }
extern "C" void onContinue(int) { resumed = 1; }

struct sigaction stopAction {};

// Put the terminal back, stop as the default action would, and take the
// terminal over again when continued in the foreground (in the background
// it is taken when the job comes to the foreground and is continued again).
extern "C" void onStop(int)
{
    const int savedErrno = errno;
    restoreTerminal();
    std::signal(SIGTSTP, SIG_DFL);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &stop, nullptr);
    std::raise(SIGTSTP);
    // Continued.
    sigaction(SIGTSTP, &stopAction, nullptr);
    if (displayOpen != 0 && active == 0 && inForeground())
        takeTerminalAgain();
    resumed = 1;
    errno = savedErrno;
}

void terminalSize(int& columns, int& rows)
{
    winsize size{};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
        columns = size.ws_col;
        rows = size.ws_row;
    } else {
        columns = 80;
        rows = 24;
    }
}

class TerminalDisplay final : public Display {
public:
    TerminalDisplay(int inputFd, const std::array<std::string, 16>& colours, std::chrono::nanoseconds frameTime)
        : painter_(colours), inputFd_(inputFd), frameTime_(frameTime)
    {
        int columns = 0, rows = 0;
        terminalSize(columns, rows);
        painter_.resize(columns, rows);
    }

    ~TerminalDisplay() override
    {
        displayOpen = 0;
        restoreTerminal();
        struct sigaction defaults {};
        defaults.sa_handler = SIG_DFL;
        sigemptyset(&defaults.sa_mask);
        sigaction(SIGWINCH, &defaults, nullptr);
        sigaction(SIGCONT, &defaults, nullptr);
        if (stopAction.sa_handler == onStop)
            sigaction(SIGTSTP, &defaults, nullptr);
    }

    void presentFrame(const GraphicsScreen& screen, const FrameInfo&) override
    {
        lastScreen_ = &screen;
        draw();
    }

    bool pollKeyStroke(KeyStroke& stroke) override
    {
        if (inputFd_ < 0 || active == 0)
            return false;  // no keyboard, or it is the shell's while stopped
        for (;;) {
            if (decoder_.take(stroke, false))
                return true;
            // Only the rest of a stroke that has begun is waited for.
            if (!readByte(decoder_.empty() ? 0 : escapeTimeoutMs))
                return !decoder_.empty() && decoder_.take(stroke, true);
        }
    }

    void waitForEvents(std::chrono::nanoseconds timeout, bool wakeOnKey) override
    {
        if (resized != 0 || resumed != 0)
            draw();
        retakeIfContinued();
        const auto slice = std::min<std::chrono::nanoseconds>(timeout, longestSleep);
        if (wakeOnKey && inputFd_ >= 0 && !inputGone_ && active != 0) {
            // While stopped and continued in the background the keyboard is
            // the shell's: then only sleep.
            pollfd in{inputFd_, POLLIN, 0};
            const auto ms = std::chrono::ceil<std::chrono::milliseconds>(slice).count();
            ::poll(&in, 1, static_cast<int>(ms));
        } else {
            const auto seconds = std::chrono::floor<std::chrono::seconds>(slice);
            timespec pause{static_cast<time_t>(seconds.count()), static_cast<long>((slice - seconds).count())};
            ::ppoll(nullptr, 0, &pause, nullptr);  // a signal ends it early
        }
        if (resized != 0 || resumed != 0)
            draw();
    }

    bool keyboardGone() const override { return inputFd_ < 0 || inputGone_; }
    std::chrono::nanoseconds frameTime() const override { return frameTime_; }

    void writeConsole(const GraphicsScreen&, std::string_view text) override
    {
        // The report goes to the main screen, where it stays after the end.
        if (onAlternateScreen != 0) {
            onAlternateScreen = 0;  // first, so a signal cannot leave it twice
            writeLiteral(restoreFromAlternate);
        }
        std::string out;
        out.reserve(text.size() + 16);
        for (char c : text) {
            if (c == '\n')
                out += '\r';
            out += c;
        }
        writeAll(STDOUT_FILENO, out.data(), out.size());
    }

private:
    // The frame, or the last frame again, whole, after the terminal changed
    // under it.
    void draw()
    {
        if (lastScreen_ == nullptr || onAlternateScreen == 0)
            return;
        if (resized != 0) {
            resized = 0;
            int columns = 0, rows = 0;
            terminalSize(columns, rows);
            painter_.resize(columns, rows);
            fullRedraw_ = true;
        }
        if (retakeIfContinued())
            fullRedraw_ = true;
        if (active == 0)
            return;  // stopped and continued in the background
        const std::string_view bytes = painter_.paint(lastScreen_->pixels(), lastScreen_->litBox(), fullRedraw_);
        fullRedraw_ = false;
        writeAll(STDOUT_FILENO, bytes.data(), bytes.size());
    }

    // After SIGCONT: the terminal is taken again once the job is in the
    // foreground. True when the terminal may have changed meanwhile.
    bool retakeIfContinued()
    {
        if (resumed == 0)
            return false;
        resumed = 0;
        if (active == 0 && displayOpen != 0 && inForeground())
            takeTerminalAgain();
        return true;
    }

    // One byte of the keyboard into the decoder, waiting up to the timeout
    // for it; bytes after the stroke stay with the terminal.
    bool readByte(int timeoutMs)
    {
        if (timeoutMs > 0) {
            pollfd in{inputFd_, POLLIN, 0};
            if (::poll(&in, 1, timeoutMs) <= 0)
                return false;
            if ((in.revents & POLLIN) == 0) {
                inputGone_ = (in.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
                return false;
            }
        }
        std::uint8_t byte = 0;
        const ssize_t got = ::read(inputFd_, &byte, 1);
        if (got != 1) {
            if (got < 0 && errno != EINTR && errno != EAGAIN)
                inputGone_ = true;
            return false;
        }
        decoder_.push(byte);
        return true;
    }

    terminal::BraillePainter painter_;
    terminal::KeyDecoder decoder_;
    const GraphicsScreen* lastScreen_ = nullptr;
    int inputFd_;
    bool inputGone_ = false;
    bool fullRedraw_ = true;
    std::chrono::nanoseconds frameTime_;
};

void installHandler(int number, void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    sigaction(number, &action, nullptr);
}

}  // namespace

OpenedDisplay openTerminalDisplay(const Settings& settings)
{
    if (!::isatty(STDOUT_FILENO))
        throw DisplayUnavailable("standard output is not a terminal");
    const bool inputIsTerminal = ::isatty(STDIN_FILENO) != 0;
    const terminal::TerminfoProbe probe = terminal::probeTerminfo(STDOUT_FILENO);
    if (!probe.known || !probe.cursorAddressing)
        throw DisplayUnavailable(probe.why);

    modesFd = inputIsTerminal ? STDIN_FILENO : STDOUT_FILENO;
    if (::tcgetattr(modesFd, &savedModes) != 0)
        throw DisplayUnavailable("the terminal's modes cannot be read");
    rawModes = savedModes;
    rawModes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | ISIG | IEXTEN);
    rawModes.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT);
    rawModes.c_cc[VMIN] = 0;
    rawModes.c_cc[VTIME] = 0;

    const terminal::ColourDepth depth = terminal::colourDepthFor(probe.colours, std::getenv("COLORTERM"));
    const double frameUs = settings.frameMs > 0 ? settings.frameMs * 1000.0 : 1e6 / 60.0;
    auto display = std::make_unique<TerminalDisplay>(inputIsTerminal ? STDIN_FILENO : -1,
                                                     terminal::paletteSequences(depth),
                                                     std::chrono::nanoseconds{static_cast<std::int64_t>(frameUs * 1e3)});

    // The handlers first, so no moment leaves the terminal taken and unguarded.
    signals::install(restoreTerminal);
    installHandler(SIGWINCH, onResize);
    installHandler(SIGCONT, onContinue);
    struct sigaction previousStop {};
    sigaction(SIGTSTP, nullptr, &previousStop);
    if (previousStop.sa_handler != SIG_IGN) {  // a shell without job control
        stopAction.sa_handler = onStop;
        sigemptyset(&stopAction.sa_mask);
        stopAction.sa_flags = 0;
        sigaction(SIGTSTP, &stopAction, nullptr);
    }

    // TCSANOW: keys typed before the start wait for the first key test.
    if (::tcsetattr(modesFd, TCSANOW, &rawModes) != 0)
        throw DisplayUnavailable("the terminal's modes cannot be set");
    displayOpen = 1;
    onAlternateScreen = 1;
    active = 1;
    writeLiteral(takeOverScreen);

    OpenedDisplay opened;
    opened.display = std::move(display);
    opened.inputRedirected = !inputIsTerminal;
    opened.outputRedirected = false;  // standard output is this terminal
    opened.sixteenColourMode = terminal::sixteenColourModeFor(settings.colours, depth);
    opened.textRows = 25;
    return opened;
}

}  // namespace flyby
