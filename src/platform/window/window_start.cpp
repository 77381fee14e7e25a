// The start-up steps, each a call or two into SDL and a check of what it
// gave; every failure is thrown with SDL's own reason.

#include "platform/window/window_start.hpp"

#include <algorithm>
#include <string>
#include <string_view>

#include "platform/displays.hpp"
#include "platform/graphics_screen.hpp"
#include "platform/signals.hpp"
#include "platform/window/window_layout.hpp"

namespace flyby::window {

namespace {

// When no window system answers, SDL falls back to drivers that show
// nothing anywhere; a window there would animate unseen for ever.
void refuseDriversThatShowNothing()
{
    const std::string driver = SDL_GetCurrentVideoDriver() != nullptr ? SDL_GetCurrentVideoDriver() : "";
    const char* chosen = SDL_getenv("SDL_VIDEODRIVER");
    if ((driver != "offscreen" && driver != "dummy" && driver != "evdev") || (chosen != nullptr && *chosen != '\0'))
        return;
    const auto variable = [](const char* name) {
        const char* value = SDL_getenv(name);
        return std::string(name) + "=" + (value != nullptr ? value : "");
    };
    throw DisplayUnavailable("SDL finds no window system to open a window on (" + variable("DISPLAY") + ", " +
                             variable("WAYLAND_DISPLAY") + ")");
}

// Whether an OpenGL renderer's driver is one of Mesa's software rasterisers.
bool rendersOnTheCpu(SDL_Renderer* renderer)
{
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || info.name == nullptr)
        return false;
    const std::string_view name = info.name;
    if (name != "opengl" && name != "opengles2")
        return false;
    constexpr unsigned glRenderer = 0x1F01;  // GL_RENDERER
    using GetString = const unsigned char* (*)(unsigned);
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* text = getString != nullptr ? getString(glRenderer) : nullptr;
    if (text == nullptr)
        return false;
    const std::string_view driver = reinterpret_cast<const char*>(text);
    for (const std::string_view software : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"})
        if (driver.find(software) != std::string_view::npos)
            return true;
    return false;
}

[[noreturn]] void cannotDraw()
{
    throw DisplayUnavailable(std::string("SDL cannot draw in its window: ") + SDL_GetError());
}

}  // namespace

Video Video::start()
{
    // Signals are the program's (Ctrl+C is a key, SIGTERM ends the run
    // at its next step); SDL must not take them over. Ours are in
    // place before the window shows, so none sent at sight of it is lost.
    signals::install();
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");  // frames are paced by the caller
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        throw DisplayUnavailable(std::string("SDL cannot start its video subsystem: ") + SDL_GetError());
    Video video;
    video.started_ = true;
    refuseDriversThatShowNothing();
    return video;
}

Video::~Video()
{
    if (started_)
        SDL_Quit();
}

int windowScale(int requested)
{
    int scale = requested;
    if (scale <= 0) {
        SDL_Rect desktop{};
        if (SDL_GetDisplayUsableBounds(0, &desktop) != 0)
            desktop = {};
        scale = startingScale(desktop.w, desktop.h);
    }
    return std::min(scale, 32767 / screenWidth);
}

OwnedWindow openWindow(int scale, bool fullscreen)
{
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (fullscreen)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    OwnedWindow window(SDL_CreateWindow("flyby", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        screenWidth * scale, screenHeight * scale, flags));
    if (!window)
        throw DisplayUnavailable(std::string("SDL cannot open a window: ") + SDL_GetError());
    return window;
}

OwnedRenderer chooseRenderer(SDL_Window* window)
{
    OwnedRenderer renderer(SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED));
    // OpenGL emulated on the processor (a virtual X server, a machine
    // without a GPU driver) costs several times what SDL's own software
    // renderer costs for this picture.
    if (renderer && rendersOnTheCpu(renderer.get()))
        renderer.reset();
    if (!renderer) {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        renderer.reset(SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE));
    }
    if (!renderer)
        cannotDraw();
    return renderer;
}

OwnedTexture makeTexture(SDL_Renderer* renderer)
{
    OwnedTexture texture(
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, screenWidth, screenHeight));
    if (!texture)
        cannotDraw();
    return texture;
}

}  // namespace flyby::window
