// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
// The window display: the framebuffer in an SDL2 window (its own, or an
// X11 window it is given, as a screensaver is), the window's keyboard as
// the console's, and the text layer drawn with Unifont. One window a
// process (it starts and quits SDL's video), never on SDL's drivers that
// show nothing; it shows frames and keeps the window responsive while it
// waits, and the caller paces. A frame paints and sends a few boxes
// around the runs of each row that changed since the frame shown; the
// whole window is painted again only when its contents were lost.
// The pixels reach the screen by one of the ways of window_way.hpp, which
// chooses itself; the X connection is read once a frame. Depends on SDL2,
// libX11 under X11, and, for text only, the unifont package's .hex file
// (read when text first shows); start-up, keys, layout, spans, scaling,
// picture and the ways are in the files beside it.

#include <SDL.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <memory>
#include <optional>
#include <cstdio>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "displays/displays.hpp"
#include "platform/graphics_screen.hpp"
#include "platform/key_strokes.hpp"
#include "platform/pc98_keys.hpp"
#include "system/signals.hpp"
#include "system/system_calls.hpp"
#include "displays/window/unifont.hpp"
#include "displays/window/window_input_end.hpp"
#include "displays/window/window_keys.hpp"
#include "displays/window/window_layout.hpp"
#include "displays/window/window_picture.hpp"
#include "displays/window/window_scaling.hpp"
#include "displays/window/window_start.hpp"
#include "displays/window/window_way.hpp"
#include "displays/window/window_x11.hpp"

namespace flyby {

namespace {

using Nanoseconds = std::chrono::nanoseconds;

constexpr const char* fontPaths[] = {"/usr/share/unifont/unifont_jp.hex", "/usr/share/unifont/unifont.hex"};
constexpr std::uint8_t textColour = 7;  // white
// A signal may arrive in another thread while this one sleeps in poll(),
// or while SDL does, which restarts it; slices this long keep the reaction
// to it prompt.
constexpr int longestSleepMs = 50;
// SDL runs timers in its pump (the screen saver held off every 30 s, focus
// changes settled after 200 ms): it is called this often, events or none.
constexpr auto sdlTimerStep = std::chrono::milliseconds{200};
// A frame sends at most this many rectangles; a rectangle more is worth
// about this many pixels of the window sent for nothing (the X server's
// work for a request beside its copying: some 0.3 us, as much as copying
// a thousand pixels).
constexpr int maxSentRects = std::min(window::maxBoxes, window::mostAreas);
constexpr long rectWorthPixels = 1024;

class WindowDisplay final : public Display {
public:
    WindowDisplay(const Settings& settings, const WindowOptions& options);
    ~WindowDisplay() override;
    WindowDisplay(const WindowDisplay&) = delete;
    WindowDisplay& operator=(const WindowDisplay&) = delete;

    void presentFrame(const GraphicsScreen& screen, const FrameInfo& frame) override;
    bool pollKeyStroke(KeyStroke& stroke) override;
    void writeConsole(const GraphicsScreen& screen, std::string_view text) override;
    void waitForEvents(Nanoseconds timeout, bool wakeOnKey) override;
    std::optional<int> endRequested() const override;
    bool keyboardGone() const override { return !readsKeys_; }
    Nanoseconds frameTime() const override { return frameTime_; }

private:
    void updatePicture(const GraphicsScreen& screen);
    void show();
    int chooseAreas(int width, int height);
    void paintArea(const window::Rect& area);
    void pumpEvents();
    void handleQueued();
    void handle(const SDL_Event& event);
    void handleWindowEvent(const SDL_WindowEvent& event);
    void handleKeyDown(const SDL_Keysym& keysym);
    void handleText(std::string_view text);
    void push(const KeyStroke& stroke);
    void readFrameTime();
    const window::Unifont* font();

    // In the order of their making; they go in reverse, SDL itself last.
    window::Video video_;
    window::OwnedWindow window_;
    std::unique_ptr<window::PixelWay> way_;  // how the window's pixels reach the screen
    std::optional<window::TextInput> textInput_;
    bool readsKeys_;
    bool endsOnInput_;
    window::InputEnd inputEnd_;

    window::ArgbPalette palette_ = window::argbPalette();
    // The frame to show, 640x400 colour numbers, painted through palette_:
    // the screen's graphics, and while text shows, a copy with the text
    // layer over them (made when text first shows).
    std::vector<std::uint8_t> shownPixels_;
    std::vector<std::uint8_t> textPicture_;
    PixelBox previousLit_{};
    std::array<LitColumns, screenHeight> previousColumns_{};  // the rows' columns drawn in the frame shown
    bool textShown_ = false;
    PixelBox previousText_{};  // the text layer's rows last drawn
    window::RowSpans changed_;  // what this frame changed in the picture, when some is unshown from before
    window::RowSpans unshown_;  // what changed in the picture since the window showed it
    window::Rect place_;        // the picture's in the window, this frame
    bool repaint_ = true;      // the window's contents were lost (exposed, resized): paint it all
    bool needsShow_ = false;   // something waits to be shown
    std::array<PixelBox, maxSentRects> boxes_{};      // the boxes around what a frame changed, in the picture
    std::array<window::Rect, maxSentRects> sent_{};  // the rectangles of the window a frame sends

    double frameMs_;  // from the settings; 0 follows the display's refresh
    Nanoseconds frameTime_{};
    std::optional<int> endStatus_;  // set when the window is closed
    SDL_Rect windowedPlace_{};      // kept while full screen is ours, with no window manager

    // One look at the X connection a frame: the wait before a frame, or
    // the frame itself when it had none, reads the events; the key test
    // right after the frame takes them from SDL's queue.
    bool pumpedSinceFrame_ = false;  // events were read since the last frame was presented
    bool keysCurrent_ = false;       // and none has been asked for since that frame
    std::chrono::steady_clock::time_point lastPump_{};
    KeyStrokes strokes_;
    bool textRepeatsKey_ = false;  // the next text event repeats a key already delivered
    unsigned keyModifiers_ = 0;    // of the last key press, for the text it types

    bool fontTried_ = false;
    std::optional<window::Unifont> font_;  // read when text is first shown
};

// Who the way talks to, for the message that it went away.
const char* wayServer(const window::PixelWay& way)
{
    return std::string_view(way.name()).starts_with("wayland") ? "Wayland compositor" : "X server";
}

window::OwnedWindow openTarget(const Settings& settings, const WindowOptions& options)
{
    switch (options.target) {
    case WindowOptions::Target::given: return window::adoptWindow(options.windowId);
    case WindowOptions::Target::root: {
        const std::uint64_t root = window::x11::rootWindow();
        if (root == 0)
            throw DisplayUnavailable("the X server's root window cannot be found");
        return window::adoptWindow(root);
    }
    case WindowOptions::Target::own: break;
    }
    if (options.fullscreenOn >= 0)
        return window::openWindowOn(options.program, options.fullscreenOn);
    return window::openWindow(options.program, window::windowScale(settings.scale), settings.fullscreen);
}

// A window given is X11's; so is the screensaver's, as xscreensaver is, but
// for the windows covering the outputs, which are the desktop's own.
window::Backends backendsFor(const WindowOptions& options)
{
    if (options.target != WindowOptions::Target::own || (options.isScreenSaver && options.fullscreenOn < 0))
        return window::Backends::x11Only;
    return options.fullscreenOn >= 0 ? window::Backends::waylandFirst : window::Backends::x11First;
}

WindowDisplay::WindowDisplay(const Settings& settings, const WindowOptions& options)
    : video_(window::Video::start(options.program, backendsFor(options), options.isScreenSaver)),
      window_(openTarget(settings, options)),
      way_(window::openPixelWay(window_.get())),
      readsKeys_(options.readsKeys),
      endsOnInput_(options.endsOnInput),
      frameMs_(settings.frameMs)
{
    window::x11::carryOutFullscreen(window_.get(), windowedPlace_);
    if (endsOnInput_)
        SDL_ShowCursor(SDL_DISABLE);  // a pointer over a covered output is in the way
    readFrameTime();
    // The first picture is the cleared screen, the unlit colour all over:
    // it goes out before the 640x400 picture is made, whose memory,
    // touched for the first time, it does not need.
    show();
    shownPixels_.assign(static_cast<std::size_t>(screenWidth * screenHeight), 0);
    // After the first picture: text input's setup talks to the input
    // method, which the picture need not wait for.
    if (readsKeys_)
        textInput_.emplace();
}

WindowDisplay::~WindowDisplay()
{
    // The errors of the last requests (a window already destroyed) must
    // reach this program's handlers, not those SDL restores as it quits.
    way_.reset();  // a way goes before its window
    window_.reset();
    window::x11::settle();
}

std::optional<int> WindowDisplay::endRequested() const
{
    if (window::x11::watchedWindowGone())
        return 0;
    if (way_->connectionLost())
        window::x11::endDisplayGone(wayServer(*way_));
    return endStatus_;
}

void WindowDisplay::readFrameTime()
{
    double ms = frameMs_;
    if (!(ms > 0)) {
        SDL_DisplayMode mode{};
        const int index = std::max(SDL_GetWindowDisplayIndex(window_.get()), 0);
        ms = SDL_GetCurrentDisplayMode(index, &mode) == 0 && mode.refresh_rate > 0 ? 1000.0 / mode.refresh_rate
                                                                                  : 1000.0 / 60.0;
    }
    frameTime_ = Nanoseconds{static_cast<std::int64_t>(ms * 1e6)};
}

const window::Unifont* WindowDisplay::font()
{
    if (!fontTried_) {
        // Read only when text must be shown: the animation needs no font.
        fontTried_ = true;
        std::string error;
        for (const char* path : fontPaths) {
            std::string why;
            window::Unifont loaded = window::Unifont::load(path, why);
            if (why.empty()) {
                font_.emplace(std::move(loaded));
                break;
            }
            if (error.empty())
                error = why;
        }
        if (!font_)
            std::fprintf(stderr, "flyby: the window cannot show text: %s (the font comes with the unifont package)\n",
                         error.c_str());
    }
    return font_ ? &*font_ : nullptr;
}

// The rows of the text layer that hold anything, as a box of pixels.
PixelBox textBox(const TextLayer& text)
{
    PixelBox box;
    for (int row = 0; row < text.rows(); ++row)
        if (!text.rowBlank(row) || (text.cursorShown() && text.cursorRow() == row))
            box.include({0, row * 16, screenWidth - 1, row * 16 + 15});
    return clippedToScreen(box);
}

void WindowDisplay::updatePicture(const GraphicsScreen& screen)
{
    const bool textNow = window::textVisible(screen.text());
    const PixelBox text = textNow ? textBox(screen.text()) : PixelBox{};
    PixelBox drawn = previousLit_;  // where the frames drew: what can differ
    drawn.include(screen.litBox());
    // Mostly the last frame was shown, and what this one changed is all
    // that is unshown: it is found right there, not copied there after.
    const bool nothingUnshown = unshown_.empty();
    window::RowSpans& changed = nothingUnshown ? unshown_ : changed_;
    changed.clear();
    window::differingSpans(screen.pixels(), shownPixels_, drawn, previousColumns_, screen.litRows(), changed);
    if (const PixelBox rows = clippedToScreen(drawn); !rows.empty())
        std::copy(screen.litRows().begin() + rows.top, screen.litRows().begin() + rows.bottom + 1,
                  previousColumns_.begin() + rows.top);
    if (textNow || textShown_) {  // glyphs come and go in their rows
        changed.include(previousText_);
        changed.include(text);
    }
    previousLit_ = screen.litBox();
    previousText_ = text;
    const bool textBefore = textShown_;
    textShown_ = textNow;
    // The text's picture has the graphics shown under it: all of them when
    // text comes (back), then what each frame changed.
    if (textNow && !textBefore)
        textPicture_ = shownPixels_;
    if (changed.empty())
        return;

    if (textNow) {
        if (textBefore)
            window::copyRuns(shownPixels_, changed, textPicture_);
        if (const window::Unifont* f = font())
            window::drawText(screen.text(), *f, textColour, textPicture_);
    }
    if (!nothingUnshown)
        unshown_.include(changed_);
    needsShow_ = true;
}

// The rectangles of the window to paint and send, in sent_: those of
// boxes around the changed runs, or the whole window after its contents
// were lost. Gives their number.
int WindowDisplay::chooseAreas(int width, int height)
{
    place_ = window::pictureRect(width, height);
    const window::Rect window{0, 0, width, height};
    if (repaint_) {
        sent_[0] = window;
        return 1;
    }
    if (unshown_.empty())
        return 0;
    const int scale = std::max(1, place_.width / screenWidth);
    const int count = window::boxesOf(unshown_, rectWorthPixels / (scale * scale), boxes_);
    int sent = 0;
    long pixels = 0;
    // Lowest first. Where a client watches the window's damage (a
    // compositor, a recorder), the server adds each rectangle to a region
    // kept as bands from the top: the bands below a rectangle are copied
    // whole, those above it are gone through one by one. The boxes come
    // top first, so taken in turn each would go through nearly all.
    for (int i = count - 1; i >= 0; --i) {
        if (const window::Rect r = window::targetRectOf(boxes_[static_cast<std::size_t>(i)], place_, window);
            r.width > 0) {
            sent_[static_cast<std::size_t>(sent++)] = r;
            pixels += static_cast<long>(r.width) * r.height;
        }
    }
    // Boxes that overlap could come to more than the window: the box
    // around them all, then, which is no more.
    if (pixels > static_cast<long>(width) * height) {
        sent_[0] = window::targetRectOf(unshown_.box(), place_, window);
        sent = 1;
    }
    return sent;
}

// Paints `area` of the window into the place its way gives it: unlit
// where the picture is not, when that is the whole window.
void WindowDisplay::paintArea(const window::Rect& area)
{
    const window::PixelTarget target = way_->area(area);
    const std::span<const std::uint8_t> picture = textShown_ ? textPicture_ : shownPixels_;
    if (repaint_) {
        window::fillTarget(target, palette_[0]);
        if (picture.empty())
            return;  // not made yet, and all unlit: filled
    }
    window::paintRect(picture, palette_, area, place_, target);
}

void WindowDisplay::show()
{
    if (!needsShow_ && !repaint_)
        return;
    if ((SDL_GetWindowFlags(window_.get()) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) != 0 ||
        window::x11::watchedWindowGone())
        return;  // what is unshown stays so until the window shows again
    if (way_->connectionLost())
        window::x11::endDisplayGone(wayServer(*way_));
    int width = 0, height = 0;
    bool lost = false;
    if (!way_->acquire(width, height, lost))
        return;
    if (lost)
        repaint_ = true;  // nothing of this buffer is painted yet
    const int count = chooseAreas(width, height);
    for (int i = 0; i < count; ++i)
        paintArea(sent_[static_cast<std::size_t>(i)]);
    way_->present(std::span(sent_).first(static_cast<std::size_t>(count)));
    unshown_.clear();
    repaint_ = false;
    needsShow_ = false;
}

void WindowDisplay::presentFrame(const GraphicsScreen& screen, const FrameInfo&)
{
    if (!pumpedSinceFrame_)
        pumpEvents();
    pumpedSinceFrame_ = false;
    updatePicture(screen);
    show();
}

bool WindowDisplay::pollKeyStroke(KeyStroke& stroke)
{
    if (!readsKeys_)
        return false;  // no keys to look for: the frame's own pumping serves the window
    if (!keysCurrent_)
        pumpEvents();
    if (strokes_.pop(stroke))
        return true;
    keysCurrent_ = false;  // asked for and none there: the next question looks again
    return false;
}

void WindowDisplay::writeConsole(const GraphicsScreen& screen, std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
    updatePicture(screen);
    show();
}

void WindowDisplay::waitForEvents(Nanoseconds timeout, bool wakeOnKey)
{
    // Any event ends the wait early, a key press among them.
    if (endRequested())
        return;
    if (timeout <= Nanoseconds{0}) {
        if (!pumpedSinceFrame_)
            pumpEvents();
        return;
    }
    const Nanoseconds slice = std::min<Nanoseconds>(timeout, std::chrono::milliseconds{longestSleepMs});
    if (!wakeOnKey && way_ && way_->eventsShareInputConnection()) {
        // Between frames: a wait on the connection would wake for each
        // buffer given back and each frame callback. The frame reads the
        // connection when it comes, and a longer wait reads it each slice.
        // A signal ends the pause early, as the caller wants.
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(slice);
        const timespec pause{static_cast<time_t>(seconds.count()), static_cast<long>((slice - seconds).count())};
        ::ppoll(nullptr, 0, &pause, nullptr);
        if (timeout > slice)
            pumpEvents();
        return;
    }
    using Input = window::x11::Input;
    if (const Input input = window::x11::waitForInput(slice); input != Input::noConnection) {
        // Nothing came: SDL's queue is as current as a pump would make it,
        // short of the timers SDL runs in its pump.
        if (input == Input::arrived || std::chrono::steady_clock::now() - lastPump_ > sdlTimerStep)
            pumpEvents();
        else
            pumpedSinceFrame_ = keysCurrent_ = true;
        return;
    }
    if (timeout < std::chrono::milliseconds{1}) {
        if (!pumpedSinceFrame_)
            pumpEvents();
        std::this_thread::sleep_for(timeout);  // below SDL's resolution
        return;
    }
    // Whole milliseconds, rounded up: waking a fraction of one early would
    // cost a second wake-up a frame; the pacer's timeline takes up the
    // fraction late. SDL reads the connection before it sleeps, so the
    // events already there are in its queue after the first.
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(timeout).count();
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, static_cast<int>(std::min<long long>(ms, longestSleepMs))) != 0)
        handle(event);
    pumpedSinceFrame_ = keysCurrent_ = true;
    handleQueued();
}

// Reads the connection once and handles what it brought.
void WindowDisplay::pumpEvents()
{
    SDL_PumpEvents();
    lastPump_ = std::chrono::steady_clock::now();
    pumpedSinceFrame_ = keysCurrent_ = true;
    handleQueued();
}

// The events in SDL's queue, without reading the connection again (as
// SDL_PollEvent would, once an event).
void WindowDisplay::handleQueued()
{
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
        handle(event);
    // A frame that found no buffer free (the compositor still held them
    // all) is shown as soon as one comes back, also while the run idles.
    if (repaint_ || needsShow_)
        show();
}

void WindowDisplay::handle(const SDL_Event& event)
{
    if (endsOnInput_ && inputEnd_.ends(event))
        endStatus_ = 0;
    switch (event.type) {
    case SDL_QUIT: endStatus_ = 0; break;
    case SDL_WINDOWEVENT: handleWindowEvent(event.window); break;
    case SDL_SYSWMEVENT: window::x11::noteEvent(*event.syswm.msg); break;
    case SDL_KEYDOWN:
        if (readsKeys_)
            handleKeyDown(event.key.keysym);
        break;
    case SDL_TEXTINPUT:
        if (readsKeys_)
            handleText(event.text.text);
        break;
    default: break;
    }
}

void WindowDisplay::handleWindowEvent(const SDL_WindowEvent& event)
{
    switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE: endStatus_ = 0; break;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESTORED: repaint_ = true; break;
    case SDL_WINDOWEVENT_DISPLAY_CHANGED: readFrameTime(); break;
    default: break;
    }
}

void WindowDisplay::handleKeyDown(const SDL_Keysym& keysym)
{
    const window::KeyDown key = window::translateKeyDown(keysym.sym, keysym.mod);
    keyModifiers_ = keysym.mod;
    textRepeatsKey_ = key.characterFromKey;
    if (key.breakRequest)
        pc98::recordBreakRequest();
    if (key.toggleFullscreen) {
        const bool fullscreen = (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN) != 0;
        SDL_SetWindowFullscreen(window_.get(), fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        window::x11::carryOutFullscreen(window_.get(), windowedPlace_);
        repaint_ = true;
    }
    if (key.hasStroke)
        push(key.stroke);
}

void WindowDisplay::handleText(std::string_view text)
{
    if (textRepeatsKey_) {
        textRepeatsKey_ = false;
        return;
    }
    std::size_t position = 0;
    KeyStroke stroke;
    while (window::nextTextStroke(text, position, keyModifiers_, stroke))
        push(stroke);
}

void WindowDisplay::push(const KeyStroke& stroke)
{
    // Ctrl+C ends an idle wait at once, as SIGINT does; the stroke itself
    // still goes to the key test.
    if (pc98::isCtrlC(stroke))
        signals::requestInterrupt();
    strokes_.push(stroke);
}

}  // namespace

OpenedDisplay openWindowDisplay(const Settings& settings, const WindowOptions& options)
{
    OpenedDisplay opened;
    opened.display = std::make_unique<WindowDisplay>(settings, options);
    // The window is the console: only data given on purpose on standard
    // input replaces its keyboard, and its text layer is the output.
    opened.inputRedirected = isFileOrPipe(STDIN_FILENO);
    opened.outputRedirected = false;
    opened.sixteenColourMode = settings.colours != 8;
    opened.textRows = 25;
    return opened;
}

}  // namespace flyby
