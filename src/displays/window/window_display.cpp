// The window display: the framebuffer in an SDL2 window (its own, or an
// X11 window it is given, as a screensaver is), the window's keyboard as
// the console's, and the text layer drawn with Unifont. One window a
// process (it starts and quits SDL's video), never on SDL's drivers that
// show nothing; it shows frames and keeps the window responsive while it
// waits, and the caller paces. A frame sends only the box that changed
// since the frame shown; the whole window is painted again only when its
// contents were lost. Depends on SDL2, libX11 for a given window, and, for
// text only, the unifont package's .hex file (read when text first shows);
// start-up, keys, layout, scaling and picture are in the files beside it.

#include <SDL.h>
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
#include "displays/window/window_keys.hpp"
#include "displays/window/window_layout.hpp"
#include "displays/window/window_picture.hpp"
#include "displays/window/window_renderer.hpp"
#include "displays/window/window_scaling.hpp"
#include "displays/window/window_start.hpp"
#include "displays/window/window_x11.hpp"

namespace flyby {

namespace {

using Nanoseconds = std::chrono::nanoseconds;

constexpr const char* fontPaths[] = {"/usr/share/unifont/unifont_jp.hex", "/usr/share/unifont/unifont.hex"};
constexpr int textColour = 7;  // white
// A signal arrives while SDL sleeps in poll(), which SDL restarts; slices
// this long keep the reaction to it prompt.
constexpr int longestSleepMs = 50;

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
    void showInFramebuffer(SDL_Surface* surface);
    bool paint(SDL_Surface* surface, SDL_Rect& painted);
    SDL_Surface* canvasFor(SDL_Surface* surface);
    void pumpEvents();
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
    std::unique_ptr<window::PixelRenderer> renderer_;  // Wayland's way to the window's pixels; null elsewhere
    std::optional<window::TextInput> textInput_;
    bool readsKeys_;

    window::ArgbPalette palette_ = window::argbPalette();
    std::vector<std::uint32_t> picture_;  // 640x400 ARGB, the frame to show
    std::vector<std::uint8_t> shownPixels_;  // the colour numbers picture_ was made from
    PixelBox previousLit_{};
    bool textShown_ = false;
    PixelBox previousText_{};  // the text layer's rows last drawn
    PixelBox unshown_ = wholeScreen;  // what changed in picture_ since the window showed it
    bool repaint_ = true;      // the window's contents were lost (exposed, resized): paint it all
    bool needsShow_ = false;   // something waits to be shown
    SDL_Surface* surface_ = nullptr;  // the window's framebuffer last painted (SDL owns it)
    window::OwnedSurface staging_;    // ARGB beside a framebuffer of another format

    double frameMs_;  // from the settings; 0 follows the display's refresh
    Nanoseconds frameTime_{};
    std::optional<int> endStatus_;  // set when the window is closed

    KeyStrokes strokes_;
    bool textRepeatsKey_ = false;  // the next text event repeats a key already delivered
    unsigned keyModifiers_ = 0;    // of the last key press, for the text it types

    bool fontTried_ = false;
    std::optional<window::Unifont> font_;  // read when text is first shown
};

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
    return window::openWindow(options.program, window::windowScale(settings.scale), settings.fullscreen);
}

WindowDisplay::WindowDisplay(const Settings& settings, const WindowOptions& options)
    : video_(window::Video::start(options.program, options.target != WindowOptions::Target::own, options.isScreenSaver)),
      window_(openTarget(settings, options)),
      renderer_(window::PixelRenderer::forWindow(window_.get())),
      readsKeys_(options.readsKeys),
      picture_(static_cast<std::size_t>(screenWidth * screenHeight), palette_[0]),
      shownPixels_(static_cast<std::size_t>(screenWidth * screenHeight), 0),
      frameMs_(settings.frameMs)
{
    readFrameTime();
    show();
    // After the first picture: text input's setup talks to the input
    // method, which the picture need not wait for.
    if (readsKeys_)
        textInput_.emplace();
}

WindowDisplay::~WindowDisplay()
{
    // The errors of the last requests (a window already destroyed) must
    // reach this program's handlers, not those SDL restores as it quits.
    renderer_.reset();  // a renderer goes before its window
    window_.reset();
    window::x11::settle();
}

std::optional<int> WindowDisplay::endRequested() const
{
    if (window::x11::watchedWindowGone())
        return 0;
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
    PixelBox changed = window::differingBox(screen.pixels(), shownPixels_, drawn);
    if (textNow || textShown_) {  // glyphs come and go in their rows
        changed.include(previousText_);
        changed.include(text);
    }
    previousLit_ = screen.litBox();
    previousText_ = text;
    textShown_ = textNow;
    if (changed.empty())
        return;

    window::convertPixels(screen.pixels(), changed, palette_, picture_);
    if (textNow)
        if (const window::Unifont* f = font())
            window::drawText(screen.text(), *f, palette_[textColour], picture_);
    unshown_.include(clippedToScreen(changed));
    needsShow_ = true;
}

// The pixels to paint in: the framebuffer itself when it holds ARGB's
// layout, else an ARGB surface of its size that is blitted into it.
SDL_Surface* WindowDisplay::canvasFor(SDL_Surface* surface)
{
    const SDL_PixelFormat& f = *surface->format;
    if (f.BytesPerPixel == 4 && f.Rmask == 0xFF0000u && f.Gmask == 0xFF00u && f.Bmask == 0xFFu)
        return surface;
    if (!staging_ || staging_->w != surface->w || staging_->h != surface->h)
        staging_.reset(SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_ARGB8888));
    return staging_.get();
}

// Paints what is due into the framebuffer; false when nothing is.
bool WindowDisplay::paint(SDL_Surface* surface, SDL_Rect& painted)
{
    SDL_Surface* canvas = canvasFor(surface);
    if (canvas == nullptr || SDL_LockSurface(canvas) != 0)
        return false;
    const window::PixelTarget target{static_cast<std::uint32_t*>(canvas->pixels), canvas->pitch / 4, canvas->w,
                                     canvas->h};
    const window::Rect place = window::pictureRect(canvas->w, canvas->h);
    window::Rect area;
    if (repaint_) {
        window::fillTarget(target, palette_[0]);
        window::paintPicture(picture_, wholeScreen, place, target, palette_[0]);
        area = {0, 0, canvas->w, canvas->h};
    } else {
        area = window::paintPicture(picture_, unshown_, place, target, palette_[0]);
    }
    SDL_UnlockSurface(canvas);
    painted = {area.x, area.y, area.width, area.height};
    if (canvas != surface && area.width > 0)
        SDL_BlitSurface(canvas, &painted, surface, &painted);
    return area.width > 0;
}

void WindowDisplay::show()
{
    if (!needsShow_ && !repaint_)
        return;
    if ((SDL_GetWindowFlags(window_.get()) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) != 0 ||
        window::x11::watchedWindowGone())
        return;  // what is unshown stays so until the window shows again
    if (renderer_) {
        renderer_->present(picture_, repaint_ ? wholeScreen : unshown_);
    } else if (SDL_Surface* surface = SDL_GetWindowSurface(window_.get()); surface != nullptr) {
        showInFramebuffer(surface);
    } else {
        return;
    }
    unshown_ = {};
    repaint_ = false;
    needsShow_ = false;
}

void WindowDisplay::showInFramebuffer(SDL_Surface* surface)
{
    if (surface != surface_) {  // a new framebuffer (resized): nothing of it is painted yet
        surface_ = surface;
        repaint_ = true;
    }
    SDL_Rect painted{};
    if (paint(surface, painted))
        SDL_UpdateWindowSurfaceRects(window_.get(), &painted, 1);
}

void WindowDisplay::presentFrame(const GraphicsScreen& screen, const FrameInfo&)
{
    pumpEvents();
    updatePicture(screen);
    show();
}

bool WindowDisplay::pollKeyStroke(KeyStroke& stroke)
{
    if (!readsKeys_)
        return false;  // no keys to look for: the frame's own pumping serves the window
    pumpEvents();
    return strokes_.pop(stroke);
}

void WindowDisplay::writeConsole(const GraphicsScreen& screen, std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
    updatePicture(screen);
    show();
}

void WindowDisplay::waitForEvents(Nanoseconds timeout, bool)
{
    // Any event ends the wait early, a key press among them.
    pumpEvents();
    if (endStatus_ || timeout <= Nanoseconds{0})
        return;
    if (timeout < std::chrono::milliseconds{1}) {
        std::this_thread::sleep_for(timeout);  // below SDL's resolution
        return;
    }
    // Whole milliseconds, rounded up: waking a fraction of one early would
    // cost a second wake-up a frame; the pacer's timeline takes up the
    // fraction late.
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(timeout).count();
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, static_cast<int>(std::min<long long>(ms, longestSleepMs))) != 0)
        handle(event);
    if (repaint_)
        show();
}

void WindowDisplay::pumpEvents()
{
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0)
        handle(event);
    if (repaint_)
        show();
}

void WindowDisplay::handle(const SDL_Event& event)
{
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
