// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#pragma once
// The window's picture in memory: the indexed framebuffer through the
// palette as 32-bit ARGB, with the text layer drawn over it. Plain memory
// only, no SDL, so it is checked without a display; the picture is always
// the screen's 640x400, and the text layer's glyphs come from a Unifont the
// caller loads.

#include <array>
#include <cstdint>
#include <span>

#include "platform/graphics_screen.hpp"
#include "platform/text_picture.hpp"
#include "displays/window/window_spans.hpp"

namespace flyby::window {

using ArgbPalette = std::array<std::uint32_t, 16>;

// rgbPalette as opaque ARGB8888.
ArgbPalette argbPalette();

// Converts the pixels of `spans` from colour numbers to ARGB; the rest of
// `argb` is left as it is.
void convertPixels(std::span<const std::uint8_t> indexed, const RowSpans& spans, const ArgbPalette& palette,
                   std::span<std::uint32_t> argb);

// Runs of changed pixels more than this many unchanged ones apart stay
// apart: a shorter stretch costs less to convert and paint than a run more
// does, and sent inside a box it is little more than the changes beside it.
inline constexpr int runGapPixels = 2;

// Adds to `differing`, row by row, the runs where the colour numbers of
// `now` differ from `shown`, which is brought up to date there: what a
// frame must convert and send. The frame was drawn, in each row of `rows`
// (clipped to the screen), at the columns `after` gives
// (GraphicsScreen::litRows), after one drawn at `before`'s: no other pixel
// can differ, so no other is looked at.
void differingSpans(std::span<const std::uint8_t> now, std::span<std::uint8_t> shown, const PixelBox& rows,
                    std::span<const LitColumns, screenHeight> before, std::span<const LitColumns, screenHeight> after,
                    RowSpans& differing);

// The text layer goes over the picture as every display draws it, with the
// glyphs of a Unifont.
using flyby::drawText;
using flyby::textVisible;

}  // namespace flyby::window
