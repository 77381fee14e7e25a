// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
// The change box, row by row: the first differing byte from the left and
// the last from the right, sixteen bytes a step where SSE2 is there.

#include "displays/recorder/change_box.hpp"

#include <algorithm>

#include "displays/recorder/frame_rows.hpp"
#include "platform/word_compare.hpp"

namespace flyby::recorder {

PixelBox changedBox(const std::uint8_t* a, const std::uint8_t* b, const PixelBox& bound, RowSpans& spans)
{
    PixelBox changed;
    if (bound.empty())
        return changed;
    const auto width = static_cast<std::size_t>(bound.right - bound.left + 1);
    for (int y = bound.top; y <= bound.bottom; ++y) {
        const std::uint8_t* rowA = rowAt(a, y) + bound.left;
        const std::uint8_t* rowB = rowAt(b, y) + bound.left;
        RowSpan& span = spans[static_cast<std::size_t>(y)];
        const std::size_t firstIndex = firstDifference(rowA, OtherRow(rowB), width);
        if (firstIndex == width) {
            span = {0, -1};
            continue;
        }
        const int first = bound.left + static_cast<int>(firstIndex);
        const int last = bound.left + static_cast<int>(lastDifference(rowA, rowB, width));
        span = {first, last};
        if (changed.empty()) {
            changed = {first, y, last, y};
        } else {
            changed.left = std::min(changed.left, first);
            changed.right = std::max(changed.right, last);
            changed.bottom = y;
        }
    }
    return changed;
}

}  // namespace flyby::recorder
