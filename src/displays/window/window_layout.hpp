// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#pragma once
// Where the 640x400 picture goes in the window: the geometry is kept apart
// from SDL so that it can be checked without a display. Sizes are in the
// drawable's real pixels; it knows nothing of the screen's DPI or of more
// than one monitor. Depends on the screen's size only.

#include <algorithm>

namespace flyby::window {

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Rect&) const = default;
};

// The smallest rectangle that holds both.
inline Rect around(const Rect& a, const Rect& b)
{
    const int left = std::min(a.x, b.x), top = std::min(a.y, b.y);
    const int right = std::max(a.x + a.width, b.x + b.width), bottom = std::max(a.y + a.height, b.y + b.height);
    return {left, top, right - left, bottom - top};
}

// The picture's place in a drawable of the given size (real pixels): the
// largest whole-number multiple of 640x400 that fits, centred; when not even
// one fits, the largest 16:10 rectangle that does. Empty for an empty drawable.
Rect pictureRect(int drawableWidth, int drawableHeight);

// The largest whole scale whose window fits 90% of the usable desktop; at
// least 1, also when the desktop's size is unknown (zero).
int startingScale(int desktopWidth, int desktopHeight);

}  // namespace flyby::window
