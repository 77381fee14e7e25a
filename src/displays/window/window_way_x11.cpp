// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
// X11 shared memory: not built yet.

#include "displays/window/window_way.hpp"

namespace flyby::window {

std::unique_ptr<PixelWay> openX11Way(SDL_Window*) { return nullptr; }

}  // namespace flyby::window
