#pragma once
// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
// The user's input that ends a window covering an output while the desktop
// is idle: a key, a mouse button or wheel, a touch, or the pointer moved
// more than a few pixels from where the window first saw it (a pointer that
// only rests on the window as it appears, or trembles, ends nothing). Reads
// SDL events only; depends on SDL2's event types.

#include <SDL.h>

#include <optional>

namespace flyby::window {

// Farther than this in either direction, in the window's units, is a move.
inline constexpr int pointerSlackUnits = 10;

class InputEnd {
public:
    // Whether `event` ends the run.
    bool ends(const SDL_Event& event);

private:
    // Where the pointer was first seen in the window; forgotten when the
    // window moves or changes size, as the same place then has other
    // coordinates in it.
    std::optional<SDL_Point> origin_;
};

}  // namespace flyby::window
