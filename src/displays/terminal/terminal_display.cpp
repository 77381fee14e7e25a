// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
// The terminal display: the picture (braille, sixel or kitty, as the
// terminal's answers to the probe at the start say, whenever they come) on
// the alternate screen, the keys from the terminal's bytes (the answers
// read out of them first), the run-time error report on the main screen.
// Needs standard output to be a terminal that terminfo knows and that can
// move its cursor; standard input is the keyboard when it is a
// terminal too. The modes and the signals are terminal_modes' part. The
// frames go out through a descriptor of the display's own, non-blocking:
// a terminal that takes no more output (a stalled connection, a console
// stopped with Scroll Lock) holds a frame only until a key or a signal
// comes, whose end the rest of the frame is not worth waiting for.

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "displays/displays.hpp"
#include "platform/graphics_screen.hpp"
#include "system/signals.hpp"
#include "system/system_calls.hpp"
#include "displays/terminal/answer_reader.hpp"
#include "displays/terminal/key_decoder.hpp"
#include "displays/terminal/key_queue.hpp"
#include "displays/terminal/picture_choice.hpp"
#include "displays/terminal/terminal_answers.hpp"
#include "displays/terminal/terminal_colours.hpp"
#include "displays/terminal/terminal_modes.hpp"
#include "displays/terminal/terminfo_probe.hpp"

namespace flyby {

namespace {

// Escape sequences must come whole: how long the rest of one may take.
constexpr int escapeTimeoutMs = 40;
// Sleeps wake this often to look at signals.
constexpr std::chrono::milliseconds longestSleep{100};
// The longest the first picture waits for the terminal's answers; later
// ones still bring the pixel picture.
constexpr std::chrono::milliseconds probeTimeout{100};
// The longest the end waits for answers still to come, which the terminal
// would otherwise echo once its modes are put back: less than the time an
// end is given before the deadline puts the terminal back itself.
constexpr std::chrono::milliseconds answersAtTheEnd{250};

class TerminalDisplay final : public Display {
public:
    TerminalDisplay(int inputFd, const std::array<std::string, 16>& colours, TerminalGraphics graphics,
                    bool pixelsAllowed, std::chrono::nanoseconds frameTime)
        : picture_(colours, graphics, multiplexer(), pixelsAllowed), inputFd_(inputFd), outputFd_(ownOutput()),
          frameTime_(frameTime)
    {
        const bool onlyBraille = graphics == TerminalGraphics::braille ||
                                 (graphics == TerminalGraphics::automatic && (multiplexer() || !pixelsAllowed));
        probeWanted_ = inputFd_ >= 0 && !onlyBraille;
    }

    // Asks the terminal what it can show (unless braille is all it may
    // show) and lays the picture out. Keys typed meanwhile are kept.
    void start()
    {
        if (probeWanted_)
            probe();
        layOut();
    }

    ~TerminalDisplay() override
    {
        awaitAnswers(std::chrono::steady_clock::now() + answersAtTheEnd);
        terminal::releaseTerminal();
        if (outputFd_ != STDOUT_FILENO)
            ::close(outputFd_);
    }

    void presentFrame(const GraphicsScreen& screen, const FrameInfo&) override
    {
        lastScreen_ = &screen;
        noteChanges();
        draw();
    }

    bool pollKeyStroke(KeyStroke& stroke) override
    {
        if (inputFd_ < 0 || !terminal::terminalTaken())
            return false;  // no keyboard, or it is the shell's while stopped
        for (;;) {
            answers_.tick(std::chrono::steady_clock::now());
            passKeys(false);
            if (keys_.take(stroke, false))
                return true;
            // Only the rest of a stroke that has begun is waited for.
            if (!readByte(keys_.partial() ? escapeTimeoutMs : 0))
                return keys_.partial() && keys_.take(stroke, true);
        }
    }

    void waitForEvents(std::chrono::nanoseconds timeout, bool wakeOnKey) override
    {
        catchUp();
        const auto slice = std::min<std::chrono::nanoseconds>(timeout, longestSleep);
        // While stopped and continued in the background the keyboard is the
        // shell's, and a full read-ahead queue takes no more: then the
        // keyboard is not watched. The output is, for a hang-up.
        const bool keyboard = inputFd_ >= 0 && !inputGone_ && terminal::terminalTaken() &&
                              (wakeOnKey || readRoom() > 0);
        std::array<pollfd, 2> watched{{{STDOUT_FILENO, 0, 0}, {inputFd_, POLLIN, 0}}};
        const auto seconds = std::chrono::floor<std::chrono::seconds>(slice);
        const timespec pause{static_cast<time_t>(seconds.count()), static_cast<long>((slice - seconds).count())};
        if (::ppoll(watched.data(), keyboard ? 2 : 1, &pause, nullptr) > 0) {  // a signal ends it early
            if ((watched[0].revents & (POLLHUP | POLLERR)) != 0 || (watched[1].revents & POLLHUP) != 0)
                hangUp();
            else if ((watched[1].revents & POLLIN) != 0 && !wakeOnKey)
                readAhead();
        }
        catchUp();
    }

    bool keyboardGone() const override { return inputFd_ < 0 || inputGone_; }
    std::optional<int> endRequested() const override
    {
        return hungUp_ ? std::optional<int>(128 + SIGHUP) : std::nullopt;
    }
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
        write(out);
    }

private:
    // What changed under the picture while it waited: the terminal taken
    // again, its size; then the last frame again, whole.
    void catchUp()
    {
        noteChanges();
        if (fullRedraw_)
            draw();
    }

    // The answers that came late choose the picture again, as a new size
    // does.
    void noteChanges()
    {
        if (terminal::retakeIfForeground())
            fullRedraw_ = true;
        const bool answered = answers_.takeNews();
        if (answered)
            picture_.setAnswers(answers_.answers());
        if (terminal::takeResized() || answered)
            layOut();
    }

    // The frame, or the last frame again after the terminal changed.
    void draw()
    {
        if (lastScreen_ == nullptr || !terminal::onAlternateScreen() || hungUp_)
            return;
        if (!terminal::terminalTaken())
            return;  // stopped and continued in the background
        if (!leaving_.empty())
            write(leaving_);
        leaving_.clear();
        const std::string_view bytes = picture_.paint(lastScreen_->pixels(), lastScreen_->litBox(), fullRedraw_);
        fullRedraw_ = false;
        write(bytes);
    }

    static bool multiplexer()
    {
        return terminal::insideMultiplexer(std::getenv("TMUX"), std::getenv("STY"), std::getenv("TERM"));
    }

    // The picture laid out for the terminal's size now, its mode chosen
    // again.
    void layOut()
    {
        terminal::TerminalSize cells;
        int pixelsWide = 0, pixelsHigh = 0;
        winsize size{};
        if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
            cells.columns = size.ws_col;
            cells.rows = size.ws_row;
            pixelsWide = size.ws_xpixel;
            pixelsHigh = size.ws_ypixel;
        }
        leaving_ += picture_.resize(terminal::sizeWithCells(cells, answers_.answers(), pixelsWide, pixelsHigh));
        fullRedraw_ = true;
    }

    // The queries, then the answers read until the device attributes come
    // or the first picture's wait is up; the keys among them are kept for
    // the key tests, and what comes later is read with the keys.
    void probe()
    {
        write(terminal::probeQueries);
        const auto sent = std::chrono::steady_clock::now();
        answers_ = terminal::AnswerReader(true, sent);
        awaitAnswers(sent + probeTimeout);
        answers_.takeNews();
        picture_.setAnswers(answers_.answers());
    }

    // Reads the keyboard until the answers are all in and none is under
    // way, or until `deadline`.
    void awaitAnswers(std::chrono::steady_clock::time_point deadline)
    {
        while (inputFd_ >= 0 && !inputGone_ && terminal::terminalTaken()) {
            const auto now = std::chrono::steady_clock::now();
            answers_.tick(now);
            passKeys(false);
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now);
            if ((!answers_.expecting() && !answers_.underWay()) || left.count() <= 0)
                return;
            pollfd in{inputFd_, POLLIN, 0};
            const int ready = ::poll(&in, 1, static_cast<int>(left.count()));
            if (ready < 0 && errno == EINTR && !signals::pending())
                continue;
            if (ready <= 0 || (in.revents & POLLIN) == 0 || readRoom() == 0)
                return;  // quiet, a signal, or no room for what is typed
            readBytes(false);
        }
    }

    // The terminal's output opened again, non-blocking: the flag is this
    // descriptor's alone, not the shell's. Standard output itself, which
    // blocks, where that cannot be done.
    static int ownOutput()
    {
        const char* name = ::ttyname(STDOUT_FILENO);
        const int fd = name != nullptr ? ::open(name, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC) : -1;
        return fd >= 0 ? fd : STDOUT_FILENO;
    }

    // While the terminal takes no more, the keyboard is read ahead; a key
    // (which the key test will take) or a signal cuts the rest of the frame
    // off. The next frame is a whole one, after a CAN that ends whatever
    // sequence was cut.
    void write(std::string_view bytes)
    {
        if (frameCut_) {
            frameCut_ = false;
            write("\x18");
        }
        const bool keyboard = inputFd_ >= 0 && !inputGone_ && terminal::terminalTaken();
        const int error = writeAllWatching(outputFd_, bytes, keyboard ? inputFd_ : -1, [this](bool inputReady) {
            if (inputReady && keys_.room() > 0)
                readAhead();
            return keys_.empty() && !signals::pending() && !hungUp_;
        });
        if (error == ECANCELED) {
            frameCut_ = true;
            fullRedraw_ = true;
        } else if (error == EIO || error == ENXIO) {
            hangUp();
        }
    }

    // The terminal went away without a signal (none reaches a process that
    // the session's leader does not pass SIGHUP on to): the end SIGHUP gives.
    void hangUp()
    {
        hungUp_ = true;
        inputGone_ = true;
    }

    // The keyboard's bytes during a wait, through the answers into the
    // read-ahead queue; a Ctrl+C among them ends the wait as SIGINT does.
    void readAhead() { readBytes(true); }

    void readBytes(bool wakeOnCtrlC)
    {
        std::array<std::uint8_t, terminal::KeyDecoder::capacity> bytes{};
        const ssize_t got = ::read(inputFd_, bytes.data(), std::min(readRoom(), bytes.size()));
        if (got < 0 && errno == EIO)
            hangUp();
        if (got > 0)
            answers_.take(std::span(bytes.data(), static_cast<std::size_t>(got)), std::chrono::steady_clock::now());
        passKeys(wakeOnCtrlC);
    }

    // How many bytes may be read now: none while keys wait for the queue.
    std::size_t readRoom() const
    {
        return answers_.keys().empty() ? std::min(keys_.room(), answers_.room()) : 0;
    }

    // The keys the answers leave, into the queue as far as it has room; a
    // Ctrl+C among them read during a wait ends the wait.
    void passKeys(bool wakeOnCtrlC)
    {
        const auto keys = answers_.keys();
        const std::size_t count = std::min(keys.size(), keys_.room());
        if (count == 0)
            return;
        if (keys_.push(keys.first(count)) && wakeOnCtrlC)
            signals::requestInterrupt();
        answers_.passed(count);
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
        answers_.take(std::span(&byte, 1), std::chrono::steady_clock::now());
        passKeys(false);
        return true;
    }

    terminal::PictureChoice picture_;
    terminal::AnswerReader answers_;
    std::string leaving_;  // what clears the last mode's picture away
    terminal::KeyQueue keys_;
    const GraphicsScreen* lastScreen_ = nullptr;
    int inputFd_;
    int outputFd_;
    bool frameCut_ = false;  // the last write was cut off
    bool inputGone_ = false;
    bool hungUp_ = false;
    bool fullRedraw_ = true;
    bool probeWanted_ = false;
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
    const terminal::ColourDepth pictureDepth = terminal::pictureDepthFor(depth, std::getenv("NO_COLOR"));
    auto display = std::make_unique<TerminalDisplay>(
        inputIsTerminal ? STDIN_FILENO : -1, terminal::paletteSequences(pictureDepth), settings.terminalGraphics,
        pictureDepth != terminal::ColourDepth::none || depth == terminal::ColourDepth::none,
        std::chrono::nanoseconds{static_cast<std::int64_t>(frameUs * 1e3)});
    // The handlers first, so no moment leaves the terminal taken and unguarded.
    terminal::guardModes();
    if (!terminal::takeTerminal())
        throw DisplayUnavailable("the terminal's modes cannot be set");
    display->start();

    OpenedDisplay opened;
    opened.display = std::move(display);
    opened.inputRedirected = !inputIsTerminal;
    opened.outputRedirected = false;  // standard output is this terminal
    opened.sixteenColourMode = terminal::sixteenColourModeFor(settings.colours, depth);
    opened.textRows = 25;
    return opened;
}

}  // namespace flyby
