#pragma once
// The picture put in its place in the window's pixels: a box of the
// 640x400 ARGB picture scaled by a whole number, or shrunk for a preview
// smaller than the picture (a target pixel is lit when any pixel of its
// block is). Plain memory only, no SDL, so it is checked without a display;
// the target is 32-bit pixels, the place comes from pictureRect.

#include <cstdint>
#include <span>

#include "platform/graphics_screen.hpp"
#include "displays/window/window_layout.hpp"

namespace flyby::window {

struct PixelTarget {
    std::uint32_t* pixels = nullptr;
    int pitchPixels = 0;  // pixels from one row to the next
    int width = 0, height = 0;
};

// The target rectangle that the picture's `box` covers at `place` (clipped
// to the target); empty when nothing of it shows.
Rect targetRectOf(const PixelBox& box, const Rect& place, const PixelTarget& target);

// Paints the picture's `box` at `place` and gives the rectangle painted.
// `black` is the unlit colour of the shrinking rule.
Rect paintPicture(std::span<const std::uint32_t> picture, const PixelBox& box, const Rect& place,
                  const PixelTarget& target, std::uint32_t black);

// Fills the whole target with `colour`.
void fillTarget(const PixelTarget& target, std::uint32_t colour);

}  // namespace flyby::window
