// The change box, row by row: the first differing byte from the left and
// the last from the right, sixteen bytes a step where SSE2 is there.

#include "displays/recorder/change_box.hpp"

#include <algorithm>
#include <bit>

#include "displays/recorder/frame_rows.hpp"
#include "displays/recorder/word_compare.hpp"

namespace flyby::recorder {

namespace {

// The last index where two rows known to differ differ; as firstDifference,
// in the widest steps the row allows, the last one overlapping bytes
// already known to be the same.
std::size_t lastDifference(const std::uint8_t* a, const std::uint8_t* b, std::size_t width)
{
    std::size_t end = width;
#ifdef __SSE2__
    if (width >= 64) {
        const OtherRow other(b);
        for (; end >= 64; end -= 64)
            if (const std::uint64_t differs = differingBytes64(a, other, end - 64); differs != 0)
                return end - 64 + static_cast<std::size_t>(std::bit_width(differs)) - 1;
        return static_cast<std::size_t>(std::bit_width(differingBytes64(a, other, 0))) - 1;
    }
    if (width >= 16) {
        for (; end >= 16; end -= 16)
            if (const unsigned differs = differingBytes(blockAt(a + end - 16), blockAt(b + end - 16)); differs != 0)
                return end - 16 + static_cast<std::size_t>(std::bit_width(differs)) - 1;
        return static_cast<std::size_t>(std::bit_width(differingBytes(blockAt(a), blockAt(b)))) - 1;
    }
#endif
    for (; end >= 8; end -= 8)
        if (const std::uint64_t differs = wordAt(a + end - 8) ^ wordAt(b + end - 8); differs != 0)
            return end - 8 + lastByteOf(differs);
    if (width >= 8)
        return lastByteOf(wordAt(a) ^ wordAt(b));  // the bytes from `end` on are the same
    std::size_t i = end - 1;
    while (a[i] == b[i])
        --i;
    return i;
}

}  // namespace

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
