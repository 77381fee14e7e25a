// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
// The choice of the way to the screen: the first of the ways that serves
// the window, X11's and Wayland's shared memory before SDL's framebuffer.
// Each way says itself whether it serves (its video driver, its server's
// extensions, the window's visual).

#include "displays/window/window_way.hpp"

#include <string>

#include "displays/displays.hpp"
#include "displays/window/window_x11.hpp"

namespace flyby::window {

std::unique_ptr<PixelWay> openPixelWay(SDL_Window* window)
{
    if (std::unique_ptr<PixelWay> way = openX11Way(window))
        return way;
    if (std::unique_ptr<PixelWay> way = openWaylandWay(window))
        return way;
    if (std::unique_ptr<PixelWay> way = openFramebufferWay(window))
        return way;
    // Under X11 only the window's visual keeps all three from it.
    const std::string visual = x11::visualText(window);
    if (!visual.empty())
        throw DisplayUnavailable("the window's X visual, " + visual + ", cannot be drawn");
    throw DisplayUnavailable(std::string("SDL cannot draw in the window: ") + SDL_GetError());
}

}  // namespace flyby::window
