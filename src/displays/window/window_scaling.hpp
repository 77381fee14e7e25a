// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#pragma once
// The picture put in its place in the window's pixels: the changed spans
// of the 640x400 colour numbers, through the palette, scaled by a whole
// number, or shrunk for a preview smaller than the picture (a target pixel
// is lit when any pixel of its block is). Plain memory only, no SDL, so it
// is checked without a display; the target is 32-bit pixels, the place
// comes from pictureRect.

#include <cstdint>
#include <span>

#include "platform/graphics_screen.hpp"
#include "displays/window/window_layout.hpp"
#include "displays/window/window_picture.hpp"
#include "displays/window/window_spans.hpp"

namespace flyby::window {

struct PixelTarget {
    std::uint32_t* pixels = nullptr;
    int pitchPixels = 0;  // pixels from one row to the next
    int width = 0, height = 0;
};

// The target rectangle that the picture's `box` covers at `place` (clipped
// to the target); empty when nothing of it shows.
Rect targetRectOf(const PixelBox& box, const Rect& place, const PixelTarget& target);

// Writes each of `count` source pixels `scale` times, one after another,
// from target[0]: one row of a span at a whole scale. Scales 1 to 4 have
// code of their own; any other takes the general path.
void widenSpan(const std::uint32_t* source, int count, int scale, std::uint32_t* target);

// Paints the picture's `spans` at `place`, each colour number (its low
// four bits) as its colour in `palette`, and gives the rectangle they lie
// in, the one to send: at a whole scale just the spans' pixels are written,
// in a preview the whole box around them. Colour 0 is the unlit one of the
// shrinking rule.
Rect paintPicture(std::span<const std::uint8_t> picture, const ArgbPalette& palette, const RowSpans& spans,
                  const Rect& place, const PixelTarget& target);

// Fills the whole target with `colour`.
void fillTarget(const PixelTarget& target, std::uint32_t colour);

}  // namespace flyby::window
