// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#pragma once
// Making a window that SDL gives no EGL surface. SDL before 2.30 loads EGL
// for every Wayland window but a Vulkan one (and Mesa's EGL brings LLVM,
// which is never unloaded), so there the window is flagged as a Vulkan
// window, with flyby's own Vulkan stand-in (vulkan_stand_in/) as the loader
// SDL checks: nothing is drawn through Vulkan. Where the stand-in is not
// found or SDL refuses it, and on every other driver or SDL, the window is
// SDL's plain one. Depends on SDL2; Linux (/proc/self/exe).

#include <SDL.h>

#include <string>
#include <string_view>
#include <vector>

namespace flyby::window {

// SDL_CreateWindow with `flags`, as a Vulkan window on the stand-in where
// that spares SDL's EGL; null with SDL's error when no window is made.
SDL_Window* createWindowWithoutEgl(const char* title, int x, int y, int width, int height, Uint32 flags);

// Where the stand-in `name` may lie, in the order tried, for the program
// `executable` (an absolute path): beside it (a build tree), then in
// `libraryDir` (relative to the install prefix) when the program lies in
// one of `programDirs` (the prefix's folders of programs, ':' between).
std::vector<std::string> standInCandidates(std::string_view executable, std::string_view name,
                                           std::string_view programDirs, std::string_view libraryDir);

}  // namespace flyby::window
