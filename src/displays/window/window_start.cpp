// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
// The start-up steps, each a call or two into SDL and a check of what it
// gave; every failure is thrown with SDL's own reason.

#include "displays/window/window_start.hpp"

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

#include "displays/displays.hpp"
#include "platform/graphics_screen.hpp"
#include "system/quoting.hpp"
#include "system/signals.hpp"
#include "displays/window/window_layout.hpp"
#include "displays/window/window_without_egl.hpp"
#include "displays/window/window_x11.hpp"

namespace flyby::window {

namespace {

// A variable's value for a message: quoted, so it stays one line.
std::string variableText(const char* name)
{
    const char* value = SDL_getenv(name);
    return quoted(value != nullptr ? value : "");
}

// When no window system answers, SDL falls back to drivers that show
// nothing anywhere; a window there would animate unseen for ever.
void refuseDriversThatShowNothing()
{
    const std::string driver = SDL_GetCurrentVideoDriver() != nullptr ? SDL_GetCurrentVideoDriver() : "";
    const char* chosen = SDL_getenv("SDL_VIDEODRIVER");
    if ((driver != "offscreen" && driver != "dummy" && driver != "evdev") || (chosen != nullptr && *chosen != '\0'))
        return;
    throw DisplayUnavailable("SDL finds no window system to open a window on (DISPLAY=" + variableText("DISPLAY") +
                             ", WAYLAND_DISPLAY=" + variableText("WAYLAND_DISPLAY") + ")");
}

// The one backend the environment names: SDL would otherwise try each it
// knows, and the ones that find no server print their complaints on the
// terminal (libwayland does so even with no Wayland display named). With
// both named, X11 comes first unless asked otherwise: there the picture is
// sent a changed box at a time, where SDL's Wayland backend sends the whole
// window each frame. A choice made on purpose in SDL_VIDEODRIVER stands;
// with none named and none chosen, SDL is not asked at all.
void nameTheBackend(Backends backends)
{
    const bool x11Only = backends == Backends::x11Only;
    const auto set = [](const char* name) {
        const char* value = SDL_getenv(name);
        return value != nullptr && *value != '\0';
    };
    if (set("SDL_VIDEODRIVER"))
        return;
    const bool x11 = set("DISPLAY");
    const bool wayland = set("WAYLAND_DISPLAY") && !x11Only;
    if (x11 && wayland)
        SDL_SetHint(SDL_HINT_VIDEODRIVER, backends == Backends::waylandFirst ? "wayland,x11" : "x11,wayland");
    else if (x11)
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    else if (wayland)
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "wayland");
    else
        throw DisplayUnavailable(x11Only ? "no X display is named (DISPLAY=" + variableText("DISPLAY") + ")"
                                         : "no window system is named (DISPLAY=" + variableText("DISPLAY") +
                                               ", WAYLAND_DISPLAY=" + variableText("WAYLAND_DISPLAY") + ")");
}

// Under X11 the window's framebuffer is an XShm image sent a rectangle at a
// time, which costs what changed; SDL would otherwise put an OpenGL
// renderer behind it, which sends the whole window every frame (and under
// Mesa's software rasteriser costs several times more). Elsewhere SDL's own
// choice stands.
void chooseFramebuffer()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver != nullptr && std::string_view(driver) == "x11")
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

}  // namespace

Video Video::start(const char* program, Backends backends, bool isScreenSaver)
{
    // Signals are the program's (Ctrl+C is a key, SIGTERM ends the run
    // at its next step); SDL must not take them over. Ours are in
    // place before the window shows, so none sent at sight of it is lost.
    signals::install();
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    nameTheBackend(backends);
    if (isScreenSaver)
        SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // Before SDL starts: SDL keeps the handlers it finds and puts them back
    // as it quits, when the last requests' errors may still come.
    x11::replaceErrorHandlers(program);
    // SDL would take a DirectColor visual where the server has one (Xvfb
    // has at every depth), and fill a colormap of its own with a ramp at
    // start-up: TrueColor shows the same, and at 8 bits PseudoColor takes
    // the picture's 16 colours exactly.
    SDL_setenv("SDL_VIDEO_X11_NODIRECTCOLOR", "1", 0);
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        throw DisplayUnavailable(std::string("SDL cannot start its video subsystem: ") + SDL_GetError());
    Video video;
    video.started_ = true;
    refuseDriversThatShowNothing();
    chooseFramebuffer();
    return video;
}

Video::~Video()
{
    if (started_)
        SDL_Quit();
}

int windowScale(int requested)
{
    SDL_Rect desktop{};
    if (SDL_GetDisplayUsableBounds(0, &desktop) != 0)
        desktop = {};
    int scale = requested > 0 ? requested : startingScale(desktop.w, desktop.h);
    if (desktop.w > 0 && desktop.h > 0)
        scale = std::min(scale, std::max(1, std::min(desktop.w / screenWidth, desktop.h / screenHeight)));
    return std::min(scale, 32767 / screenWidth);
}

OwnedWindow openWindow(const char* title, int scale, bool fullscreen)
{
    // An X server of 8 bits a pixel: the window's visual chosen first.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (SDL_DisplayMode mode{}; driver != nullptr && std::string_view(driver) == "x11" &&
                                SDL_GetCurrentDisplayMode(0, &mode) == 0 && SDL_BITSPERPIXEL(mode.format) <= 8)
        x11::preferPseudoColour();
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (fullscreen)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    OwnedWindow window(createWindowWithoutEgl(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                              screenWidth * scale, screenHeight * scale, flags));
    if (!window)
        throw DisplayUnavailable(std::string("SDL cannot open a window: ") + SDL_GetError());
    x11::watchWindow(window.get());
    return window;
}

OwnedWindow openWindowOn(const char* title, int displayIndex)
{
    const int displays = SDL_GetNumVideoDisplays();
    SDL_Rect bounds{};
    if (displayIndex < 0 || displayIndex >= displays || SDL_GetDisplayBounds(displayIndex, &bounds) != 0)
        throw DisplayUnavailable("there is no display " + std::to_string(displayIndex) + " (SDL finds " +
                                 std::to_string(std::max(displays, 0)) + ")");
    const Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_FULLSCREEN_DESKTOP;
    const int where = static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(displayIndex));
    OwnedWindow window(createWindowWithoutEgl(title, where, where, bounds.w, bounds.h, flags));
    if (!window)
        throw DisplayUnavailable(std::string("SDL cannot open a window: ") + SDL_GetError());
    x11::watchWindow(window.get());
    return window;
}

OwnedWindow adoptWindow(std::uint64_t id)
{
    OwnedWindow window(SDL_CreateWindowFrom(reinterpret_cast<const void*>(static_cast<std::uintptr_t>(id))));
    if (!window)
        throw DisplayUnavailable("SDL cannot draw in the window it was given: " + std::string(SDL_GetError()));
    const x11::GivenWindow given = x11::watchForeignWindow(window.get());
    if (given == x11::GivenWindow::drawable)
        return window;
    char named[32];
    std::snprintf(named, sizeof named, "0x%llx", static_cast<unsigned long long>(id));
    if (given == x11::GivenWindow::inputOnly)
        throw DisplayUnavailable(std::string("the X11 window ") + named + " is an InputOnly window");
    throw DisplayUnavailable(std::string("there is no X11 window ") + named);
}

}  // namespace flyby::window
