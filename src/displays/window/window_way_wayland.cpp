// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
// Wayland shared memory: not built here yet. Under Wayland the window's
// pixels go through SDL's window framebuffer, the way after this one.

#include "displays/window/window_way.hpp"

namespace flyby::window {

std::unique_ptr<PixelWay> openWaylandWay(SDL_Window*) { return nullptr; }

}  // namespace flyby::window
