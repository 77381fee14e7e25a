// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#pragma once
// The picture put in its place in the window's pixels: boxes of the
// 640x400 colour numbers, through the palette, scaled by a whole number,
// or shrunk for a preview smaller than the picture (a target pixel is lit
// when any pixel of its block is). Plain memory only, no SDL, so it is
// checked without a display; the target is 32-bit pixels, the whole window
// or a part of it, the place comes from pictureRect.

#include <cstdint>
#include <span>

#include "platform/graphics_screen.hpp"
#include "displays/window/window_layout.hpp"
#include "displays/window/window_picture.hpp"

namespace flyby::window {

// Pixels of the window: `pixels` is the window's pixel (left, top), and
// the target holds `width` x `height` of them from there. A buffer of the
// whole window has its origin at 0,0; a part packed apart from the rest
// (a rectangle sent on its own) has the rectangle's.
struct PixelTarget {
    std::uint32_t* pixels = nullptr;
    int pitchPixels = 0;  // pixels from one row to the next
    int width = 0, height = 0;
    int left = 0, top = 0;
    Rect bounds() const { return {left, top, width, height}; }
};

// The rectangle of the window that the picture's `box` covers at `place`,
// cut to `bounds`; empty when nothing of it shows there.
Rect targetRectOf(const PixelBox& box, const Rect& place, const Rect& bounds);

// Writes each of `count` source pixels `scale` times, one after another,
// from target[0]: one row of a span at a whole scale. Scales 1 to 8 have
// code of their own; any other takes the general path.
void widenSpan(const std::uint32_t* source, int count, int scale, std::uint32_t* target);

// Paints rectangle `area` of the window, as far as the place and the
// target hold it, with the picture at `place`: each colour number (its low
// four bits) as its colour in `palette`. Colour 0 is the unlit one of the
// shrinking rule. The rectangle targetRectOf gives for a box is the one
// that box decides.
void paintRect(std::span<const std::uint8_t> picture, const ArgbPalette& palette, const Rect& area,
               const Rect& place, const PixelTarget& target);

// Fills the whole target with `colour`.
void fillTarget(const PixelTarget& target, std::uint32_t colour);

}  // namespace flyby::window
