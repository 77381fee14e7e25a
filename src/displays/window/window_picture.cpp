// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
// The picture is compared and copied a run at a time, so the cost of a
// frame follows what changed.

#include "displays/window/window_picture.hpp"

#include <algorithm>
#include <cstring>

#include "platform/word_compare.hpp"

namespace flyby::window {

ArgbPalette argbPalette()
{
    ArgbPalette palette{};
    for (std::size_t i = 0; i < palette.size(); ++i) {
        const Rgb8& c = rgbPalette[i];
        palette[i] = 0xFF000000u | std::uint32_t{c.red} << 16 | std::uint32_t{c.green} << 8 | c.blue;
    }
    return palette;
}

void copyRuns(std::span<const std::uint8_t> from, const RowSpans& spans, std::span<std::uint8_t> to)
{
    if (spans.empty())
        return;
    for (int y = spans.box().top; y <= spans.box().bottom; ++y) {
        const auto start = static_cast<std::size_t>(y * screenWidth);
        for (const ColumnSpan& run : spans.runs(y))
            std::memcpy(to.data() + start + static_cast<std::size_t>(run.left),
                        from.data() + start + static_cast<std::size_t>(run.left),
                        static_cast<std::size_t>(run.right - run.left + 1));
    }
}

namespace {

constexpr auto runGap = static_cast<std::size_t>(runGapPixels);

// Adds the runs of changed bytes from `left` to `right` of a row, both
// changed, to row `y` at column `column` + the index, parted where more
// than runGap are unchanged.
void includeRuns(const std::uint8_t* a, const std::uint8_t* b, std::size_t left, std::size_t right, int y,
                 int column, RowSpans& differing)
{
    std::size_t start = left;  // of the run going on
    std::size_t end = left;    // its last changed byte found yet
    std::size_t i = left;
    const auto found = [&](std::size_t first, std::size_t last) {
        if (first > end + runGap + 1) {
            differing.include(y, column + static_cast<int>(start), column + static_cast<int>(end));
            start = first;
        }
        end = last;
    };
    // Bytes among which a stretch longer than runGap may be unchanged.
    const auto foundEach = [&](std::size_t first, std::size_t last) {
        for (std::size_t k = first; k <= last; ++k)
            if (a[k] != b[k])
                found(k, k);
    };
    for (; i + 8 <= right + 1; i += 8)
        if (const std::uint64_t differs = wordAt(a + i) ^ wordAt(b + i); differs != 0) {
            const std::size_t first = i + firstByteOf(differs), last = i + lastByteOf(differs);
            if (last - first <= runGap + 1)
                found(first, last);
            else
                foundEach(first, last);
        }
    if (i <= right)  // the bytes after the last word: `right` among them
        foundEach(i, right);
    differing.include(y, column + static_cast<int>(start), column + static_cast<int>(end));
}

// Row `y` from column `left` to `right`: its runs that differ, and the
// shown frame brought up to date there.
void compareRow(std::span<const std::uint8_t> now, std::span<std::uint8_t> shown, int y, int left, int right,
                RowSpans& differing)
{
    const auto width = static_cast<std::size_t>(right - left + 1);
    const auto start = static_cast<std::size_t>(y * screenWidth + left);
    const std::uint8_t* a = now.data() + start;
    std::uint8_t* b = shown.data() + start;
    const std::size_t first = firstDifference(a, OtherRow(b), width);
    if (first == width)
        return;
    const std::size_t last = lastDifference(a, b, width);
    includeRuns(a, b, first, last, y, left, differing);
    std::memcpy(b + first, a + first, last - first + 1);
}

}  // namespace

void differingSpans(std::span<const std::uint8_t> now, std::span<std::uint8_t> shown, const PixelBox& rows,
                    std::span<const LitColumns, screenHeight> before, std::span<const LitColumns, screenHeight> after,
                    RowSpans& differing)
{
    const PixelBox cut = clippedToScreen(rows);
    if (cut.empty())
        return;
    for (int y = cut.top; y <= cut.bottom; ++y) {
        const LitColumns& a = before[static_cast<std::size_t>(y)];
        const LitColumns& b = after[static_cast<std::size_t>(y)];
        const int left = std::max(std::min(a.left, b.left), std::int16_t{0});
        const int right = std::min(std::max(a.right, b.right), static_cast<std::int16_t>(screenWidth - 1));
        if (left <= right)
            compareRow(now, shown, y, left, right, differing);
    }
}

}  // namespace flyby::window
