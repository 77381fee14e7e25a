// The terminal display: the picture in braille on the alternate screen, the
// keys from the terminal's bytes, the run-time error report on the main
// screen. Needs standard output to be a terminal that terminfo knows and
// that can move its cursor; standard input is the keyboard when it is a
// terminal too. The modes and the signals are terminal_modes' part.

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

#include "platform/displays.hpp"
#include "platform/graphics_screen.hpp"
#include "platform/system_calls.hpp"
#include "platform/terminal/braille_picture.hpp"
#include "platform/terminal/key_decoder.hpp"
#include "platform/terminal/terminal_colours.hpp"
#include "platform/terminal/terminal_modes.hpp"
#include "platform/terminal/terminfo_probe.hpp"

namespace flyby {

namespace {

// Escape sequences must come whole: how long the rest of one may take.
constexpr int escapeTimeoutMs = 40;
// Sleeps wake this often to look at signals.
constexpr std::chrono::milliseconds longestSleep{100};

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

    ~TerminalDisplay() override { terminal::releaseTerminal(); }

    void presentFrame(const GraphicsScreen& screen, const FrameInfo&) override
    {
        lastScreen_ = &screen;
        draw();
    }

    bool pollKeyStroke(KeyStroke& stroke) override
    {
        if (inputFd_ < 0 || !terminal::terminalTaken())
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
        if (terminal::changePending())
            draw();
        terminal::retakeIfContinued();
        const auto slice = std::min<std::chrono::nanoseconds>(timeout, longestSleep);
        if (wakeOnKey && inputFd_ >= 0 && !inputGone_ && terminal::terminalTaken()) {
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
        if (terminal::changePending())
            draw();
    }

    bool keyboardGone() const override { return inputFd_ < 0 || inputGone_; }
    std::chrono::nanoseconds frameTime() const override { return frameTime_; }

    void writeConsole(const GraphicsScreen&, std::string_view text) override
    {
        // The report goes to the main screen, where it stays after the end.
        terminal::leaveAlternateScreen();
        std::string out;
        out.reserve(text.size() + 16);
        for (char c : text) {
            if (c == '\n')
                out += '\r';
            out += c;
        }
        writeAll(STDOUT_FILENO, out);
    }

private:
    // The frame, or the last frame again, whole, after the terminal changed
    // under it.
    void draw()
    {
        if (lastScreen_ == nullptr || !terminal::onAlternateScreen())
            return;
        if (terminal::takeResized()) {
            int columns = 0, rows = 0;
            terminalSize(columns, rows);
            painter_.resize(columns, rows);
            fullRedraw_ = true;
        }
        if (terminal::retakeIfContinued())
            fullRedraw_ = true;
        if (!terminal::terminalTaken())
            return;  // stopped and continued in the background
        const std::string_view bytes = painter_.paint(lastScreen_->pixels(), lastScreen_->litBox(), fullRedraw_);
        fullRedraw_ = false;
        writeAll(STDOUT_FILENO, bytes);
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

}  // namespace

OpenedDisplay openTerminalDisplay(const Settings& settings)
{
    if (!::isatty(STDOUT_FILENO))
        throw DisplayUnavailable("standard output is not a terminal");
    const bool inputIsTerminal = ::isatty(STDIN_FILENO) != 0;
    const terminal::TerminfoProbe probe = terminal::probeTerminfo(STDOUT_FILENO);
    if (!probe.known || !probe.cursorAddressing)
        throw DisplayUnavailable(probe.why);
    if (!terminal::saveModes(inputIsTerminal ? STDIN_FILENO : STDOUT_FILENO))
        throw DisplayUnavailable("the terminal's modes cannot be read");

    const terminal::ColourDepth depth = terminal::colourDepthFor(probe.colours, std::getenv("COLORTERM"));
    const double frameUs = settings.frameMs > 0 ? settings.frameMs * 1000.0 : 1e6 / 60.0;
    auto display = std::make_unique<TerminalDisplay>(inputIsTerminal ? STDIN_FILENO : -1,
                                                     terminal::paletteSequences(depth),
                                                     std::chrono::nanoseconds{static_cast<std::int64_t>(frameUs * 1e3)});
    // The handlers first, so no moment leaves the terminal taken and unguarded.
    terminal::guardModes();
    if (!terminal::takeTerminal())
        throw DisplayUnavailable("the terminal's modes cannot be set");

    OpenedDisplay opened;
    opened.display = std::move(display);
    opened.inputRedirected = !inputIsTerminal;
    opened.outputRedirected = false;  // standard output is this terminal
    opened.sixteenColourMode = terminal::sixteenColourModeFor(settings.colours, depth);
    opened.textRows = 25;
    return opened;
}

}  // namespace flyby
