#pragma once
// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
// The X11 way as a server with MIT-SHM 1.1 only would have it: its memory
// SysV segments, each trusted only once its mark comes back. For the tests
// of that check, on servers that take a memfd. Depends on SDL2.

#include <SDL.h>

#include <memory>

#include "displays/window/window_way.hpp"

namespace flyby::window {

std::unique_ptr<PixelWay> openX11SegmentWay(SDL_Window* window);

}  // namespace flyby::window
