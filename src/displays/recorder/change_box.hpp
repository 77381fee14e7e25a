// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#pragma once
// What changed between two frames: the smallest box holding every pixel in
// which they differ, and each row's differing span, so that a writer can
// send and keep only that. The rows are compared a word at a time
// (platform/word_compare.hpp); frames are whole screens (frame_rows.hpp).

#include <array>
#include <cstdint>

#include "platform/graphics_screen.hpp"

namespace flyby::recorder {

// The first and the last pixel of a row that differ; first > last where
// the row is the same.
struct RowSpan {
    int first, last;
};
using RowSpans = std::array<RowSpan, screenHeight>;

// The box of the pixels in which frames `a` and `b` differ, knowing that
// they can only differ inside `bound` (a box on the screen). Gives each
// row's span in `spans`; rows outside `bound` are left as they were.
PixelBox changedBox(const std::uint8_t* a, const std::uint8_t* b, const PixelBox& bound, RowSpans& spans);

}  // namespace flyby::recorder
