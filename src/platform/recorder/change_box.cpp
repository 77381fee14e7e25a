// The change box, row by row: every row of the region is compared and
// copied whole, in steps of 64 bytes (16 for narrow rows) where SSE2 is
// there, the last step overlapping the one before it. The first and the
// last step that differ are kept without a branch on the pixels: rows
// differ in a few places each, and stopping at the first would mispredict
// once a row or more.

#include "platform/recorder/change_box.hpp"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/recorder/frame_rows.hpp"
#include "platform/recorder/word_compare.hpp"

namespace flyby::recorder {

namespace {

struct RowChange {
    std::size_t first = 0, last = 0;
    bool any = false;
};

// The first and last differing bytes over steps of `step` bytes, where
// `differs(at)` gives a bit for each byte of the step from `at` that
// differs, after copying it.
template <std::size_t step, class Differs>
RowChange stepped(std::size_t width, Differs differs)
{
    std::uint64_t firstBits = 0, lastBits = 0;
    std::size_t firstAt = 0, lastAt = 0;
    const auto take = [&](std::size_t at) {
        const std::uint64_t bits = differs(at);
        const bool none = firstBits == 0;
        firstAt = none ? at : firstAt;
        firstBits = none ? bits : firstBits;
        lastAt = bits != 0 ? at : lastAt;
        lastBits = bits != 0 ? bits : lastBits;
    };
    std::size_t at = 0;
    for (; at + step <= width; at += step)
        take(at);
    if (at < width)
        take(width - step);  // bytes already taken differ where they did
    if (firstBits == 0)
        return {};
    return {firstAt + static_cast<std::size_t>(std::countr_zero(firstBits)),
            lastAt + static_cast<std::size_t>(std::bit_width(lastBits)) - 1, true};
}

RowChange takeRow(const std::uint8_t* held, const std::uint8_t* incoming, std::uint8_t* copy, std::size_t width)
{
#ifdef __SSE2__
    if (width >= 64) {
        const OtherRow other(incoming);
        return stepped<64>(width, [&](std::size_t at) {
            std::memcpy(copy + at, incoming + at, 64);
            return differingBytes64(held, other, at);
        });
    }
    if (width >= 16) {
        return stepped<16>(width, [&](std::size_t at) {
            std::memcpy(copy + at, incoming + at, 16);
            return static_cast<std::uint64_t>(differingBytes(blockAt(held + at), blockAt(incoming + at)));
        });
    }
#endif
    std::memcpy(copy, incoming, width);
    RowChange change;
    for (std::size_t i = 0; i < width; ++i) {
        if (held[i] == incoming[i])
            continue;
        if (!change.any)
            change.first = i;
        change.last = i;
        change.any = true;
    }
    return change;
}

}  // namespace

PixelBox takeChanges(const std::uint8_t* held, const std::uint8_t* incoming, std::uint8_t* copy,
                     const PixelBox& region)
{
    PixelBox changed;
    if (region.empty())
        return changed;
    const auto width = static_cast<std::size_t>(region.right - region.left + 1);
    for (int y = region.top; y <= region.bottom; ++y) {
        const RowChange row =
            takeRow(rowAt(held, y) + region.left, rowAt(incoming, y) + region.left, rowAt(copy, y) + region.left, width);
        if (!row.any)
            continue;
        const int first = region.left + static_cast<int>(row.first);
        const int last = region.left + static_cast<int>(row.last);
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
