// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
// The desktop's outputs as the saver's windows cover them, watched by a
// process that opens no window: SDL's video started as those windows' is
// (the same backend, the screen saver never held off), its display events
// read and dropped. An X server of several screens is covered a screen at
// a time, each window's process on its own screen's DISPLAY with SDL's
// RandR off, so that SDL sees that screen alone. Depends on SDL2 and
// libX11.

#include <SDL.h>
#include <X11/Xlib.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "displays/displays.hpp"
#include "displays/window/window_start.hpp"

namespace flyby {

namespace {

// The X server's screens, when SDL drives X11: 0 elsewhere.
int x11Screens(std::string& name)
{
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || std::string(driver) != "x11")
        return 0;
    ::Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return 0;
    name = DisplayString(display);
    const int screens = ScreenCount(display);
    XCloseDisplay(display);
    // host:display.screen, the screen left out.
    const std::size_t colon = name.rfind(':');
    if (const std::size_t dot = name.find('.', colon == std::string::npos ? 0 : colon); dot != std::string::npos)
        name.erase(dot);
    return screens;
}

class SdlOutputs final : public WindowOutputs {
public:
    explicit SdlOutputs(const char* program)
        : video_(window::Video::start(program, window::Backends::waylandFirst, true)), screens_(x11Screens(server_))
    {
    }

    int wait(int timeoutMs, bool& changed) override
    {
        // A plain sleep: with no window, SDL's own wait looks for events
        // every millisecond.
        std::this_thread::sleep_for(std::chrono::milliseconds{timeoutMs});
        changed = false;
        SDL_PumpEvents();
        // The queue is emptied each time, so it never grows while the
        // desktop runs for days.
        SDL_Event event;
        while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
            changed = changed || isDisplayChange(event);
        return screens_ > 1 ? screens_ : SDL_GetNumVideoDisplays();
    }

    Place place(int output) const override
    {
        if (screens_ > 1)
            return {0, {"DISPLAY=" + server_ + "." + std::to_string(output), "SDL_VIDEO_X11_XRANDR=0"}};
        return {output, {}};
    }

private:
    static bool isDisplayChange(const SDL_Event& event)
    {
        return event.type == SDL_DISPLAYEVENT && (event.display.event == SDL_DISPLAYEVENT_CONNECTED ||
                                                  event.display.event == SDL_DISPLAYEVENT_DISCONNECTED);
    }

    window::Video video_;
    std::string server_;  // the X server's DISPLAY without its screen
    int screens_;
};

}  // namespace

std::unique_ptr<WindowOutputs> watchWindowOutputs(const char* program)
{
    return std::make_unique<SdlOutputs>(program);
}

}  // namespace flyby
