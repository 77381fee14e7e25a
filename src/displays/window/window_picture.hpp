// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#pragma once
// The window's picture in memory: the screen's 640x400 colour numbers,
// with the text layer drawn over them where it shows, and the palette that
// gives their 32-bit ARGB as they are painted. Plain memory only, no SDL,
// so it is checked without a display; the text layer's glyphs come from a
// Unifont the caller loads.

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

// Copies the pixels of `spans` from `from` to `to`; the rest of `to` is
// left as it is.
void copyRuns(std::span<const std::uint8_t> from, const RowSpans& spans, std::span<std::uint8_t> to);

// Runs of changed pixels more than this many unchanged ones apart stay
// apart: a shorter stretch costs less to paint than a run more
// does, and sent inside a box it is little more than the changes beside it.
inline constexpr int runGapPixels = 2;

// Adds to `differing`, row by row, the runs where the colour numbers of
// `now` differ from `shown`, which is brought up to date there: what a
// frame must paint and send. The frame was drawn, in each row of `rows`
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
