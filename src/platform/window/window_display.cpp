// The window display: the framebuffer in an SDL2 window, the window's
// keyboard as the console's, and the text layer drawn with Unifont. One
// window a process (it starts and quits SDL's video), never on SDL's
// drivers that show nothing; it shows frames and keeps the window
// responsive while it waits, and the caller paces. Depends on SDL2 and,
// for text only, the unifont package's .hex file (read when text first
// shows); start-up, keys, layout and picture are in the files beside it.

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <optional>
#include <cstdio>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/displays.hpp"
#include "platform/graphics_screen.hpp"
#include "platform/pc98_keys.hpp"
#include "platform/system_calls.hpp"
#include "platform/window/unifont.hpp"
#include "platform/window/window_keys.hpp"
#include "platform/window/window_layout.hpp"
#include "platform/window/window_picture.hpp"
#include "platform/window/window_start.hpp"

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
    explicit WindowDisplay(const Settings& settings);
    WindowDisplay(const WindowDisplay&) = delete;
    WindowDisplay& operator=(const WindowDisplay&) = delete;

    void presentFrame(const GraphicsScreen& screen, const FrameInfo& frame) override;
    bool pollKeyStroke(KeyStroke& stroke) override;
    void writeConsole(const GraphicsScreen& screen, std::string_view text) override;
    void waitForEvents(Nanoseconds timeout, bool wakeOnKey) override;
    std::optional<int> endRequested() const override { return endStatus_; }
    Nanoseconds frameTime() const override { return frameTime_; }

private:
    void updatePicture(const GraphicsScreen& screen);
    void show();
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
    window::OwnedRenderer renderer_;
    window::OwnedTexture texture_;
    window::TextInput textInput_;

    window::ArgbPalette palette_ = window::argbPalette();
    std::vector<std::uint32_t> picture_;  // 640x400 ARGB, what the texture holds
    PixelBox previousLit_{};
    bool textShown_ = false;
    bool needsShow_ = false;  // the window's contents were lost (exposed, resized)

    double frameMs_;  // from the settings; 0 follows the display's refresh
    Nanoseconds frameTime_{};
    std::optional<int> endStatus_;  // set when the window is closed

    std::array<KeyStroke, 64> strokes_{};
    std::size_t firstStroke_ = 0;
    std::size_t strokeCount_ = 0;
    bool textRepeatsKey_ = false;  // the next text event repeats a key already delivered
    unsigned keyModifiers_ = 0;    // of the last key press, for the text it types

    bool fontTried_ = false;
    std::optional<window::Unifont> font_;  // read when text is first shown
};

WindowDisplay::WindowDisplay(const Settings& settings)
    : video_(window::Video::start()),
      window_(window::openWindow(window::windowScale(settings.scale), settings.fullscreen)),
      renderer_(window::chooseRenderer(window_.get())),
      texture_(window::makeTexture(renderer_.get())),
      picture_(static_cast<std::size_t>(screenWidth * screenHeight), palette_[0]),
      frameMs_(settings.frameMs)
{
    SDL_UpdateTexture(texture_.get(), nullptr, picture_.data(), screenWidth * 4);
    readFrameTime();
    show();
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

void WindowDisplay::updatePicture(const GraphicsScreen& screen)
{
    const bool textNow = window::textVisible(screen.text());
    PixelBox changed = previousLit_;
    changed.include(screen.litBox());
    if (textNow || textShown_)
        changed = {0, 0, screenWidth - 1, screenHeight - 1};  // glyphs come and go anywhere
    previousLit_ = screen.litBox();
    textShown_ = textNow;
    if (changed.empty())
        return;

    window::convertPixels(screen.pixels(), changed, palette_, picture_);
    if (textNow)
        if (const window::Unifont* f = font())
            window::drawText(screen.text(), *f, palette_[textColour], picture_);
    const SDL_Rect rect{changed.left, changed.top, changed.right - changed.left + 1, changed.bottom - changed.top + 1};
    SDL_UpdateTexture(texture_.get(), &rect, picture_.data() + rect.y * screenWidth + rect.x, screenWidth * 4);
}

void WindowDisplay::show()
{
    needsShow_ = false;
    if ((SDL_GetWindowFlags(window_.get()) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) != 0)
        return;
    int width = 0;
    int height = 0;
    if (SDL_GetRendererOutputSize(renderer_.get(), &width, &height) != 0)
        return;
    const window::Rect place = window::pictureRect(width, height);
    if (place.width != width || place.height != height) {  // black bars around the picture
        SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
        SDL_RenderClear(renderer_.get());
    }
    const SDL_Rect target{place.x, place.y, place.width, place.height};
    SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, &target);
    SDL_RenderPresent(renderer_.get());
}

void WindowDisplay::presentFrame(const GraphicsScreen& screen, const FrameInfo&)
{
    pumpEvents();
    updatePicture(screen);
    show();
}

bool WindowDisplay::pollKeyStroke(KeyStroke& stroke)
{
    pumpEvents();
    if (strokeCount_ == 0)
        return false;
    stroke = strokes_[firstStroke_];
    firstStroke_ = (firstStroke_ + 1) % strokes_.size();
    --strokeCount_;
    return true;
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
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(timeout).count();
    if (ms == 0) {
        std::this_thread::sleep_for(timeout);  // less than a millisecond, below SDL's resolution
        return;
    }
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, static_cast<int>(std::min<long long>(ms, longestSleepMs))) != 0)
        handle(event);
    if (needsShow_)
        show();
}

void WindowDisplay::pumpEvents()
{
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0)
        handle(event);
    if (needsShow_)
        show();
}

void WindowDisplay::handle(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_QUIT: endStatus_ = 0; break;
    case SDL_WINDOWEVENT: handleWindowEvent(event.window); break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
        // The texture's contents are gone: give it the whole picture again.
        SDL_UpdateTexture(texture_.get(), nullptr, picture_.data(), screenWidth * 4);
        needsShow_ = true;
        break;
    case SDL_KEYDOWN: handleKeyDown(event.key.keysym); break;
    case SDL_TEXTINPUT: handleText(event.text.text); break;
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
    case SDL_WINDOWEVENT_RESTORED: needsShow_ = true; break;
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
        needsShow_ = true;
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
    // A full buffer drops what comes after, as a full keyboard buffer did.
    if (strokeCount_ == strokes_.size())
        return;
    strokes_[(firstStroke_ + strokeCount_) % strokes_.size()] = stroke;
    ++strokeCount_;
}

}  // namespace

OpenedDisplay openWindowDisplay(const Settings& settings)
{
    OpenedDisplay opened;
    opened.display = std::make_unique<WindowDisplay>(settings);
    // The window is the console: only data given on purpose on standard
    // input replaces its keyboard, and its text layer is the output.
    opened.inputRedirected = isFileOrPipe(STDIN_FILENO);
    opened.outputRedirected = false;
    opened.sixteenColourMode = settings.colours != 8;
    opened.textRows = 25;
    return opened;
}

}  // namespace flyby
