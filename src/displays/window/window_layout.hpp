// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#pragma once
// Where the 640x400 picture goes in the window: the geometry is kept apart
// from SDL so that it can be checked without a display. Sizes are in the
// drawable's real pixels; it knows nothing of the screen's DPI or of more
// than one monitor. Depends on the screen's size only.

namespace flyby::window {

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Rect&) const = default;
};

// The picture's place in a drawable of the given size (real pixels): the
// largest whole-number multiple of 640x400 that fits, centred; when not even
// one fits, the largest 16:10 rectangle that does. Empty for an empty drawable.
Rect pictureRect(int drawableWidth, int drawableHeight);

// The largest whole scale whose window fits 90% of the usable desktop; at
// least 1, also when the desktop's size is unknown (zero).
int startingScale(int desktopWidth, int desktopHeight);

}  // namespace flyby::window
