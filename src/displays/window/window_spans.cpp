// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
// Rows outside the box are always empty, so clearing and merging walk the
// box's rows only.

#include "displays/window/window_spans.hpp"

#include <algorithm>

namespace flyby::window {

// A run that meets others, or comes before one, or one too many.
void RowSpans::join(Row& row, int y, int left, int right)
{
    widenBox(y, left, right);
    // The row's runs with the new one in its place, those it meets joined
    // to it: one more than a row keeps, at most.
    std::array<ColumnSpan, runsPerRow + 1> joined;
    ColumnSpan added{left, right};
    int count = 0;
    bool placed = false;
    for (const ColumnSpan& run : std::span(row.runs).first(static_cast<std::size_t>(row.count))) {
        if (run.right + 1 < added.left) {
            joined[static_cast<std::size_t>(count++)] = run;
        } else if (added.right + 1 < run.left) {
            if (!placed)
                joined[static_cast<std::size_t>(count++)] = added;
            placed = true;
            joined[static_cast<std::size_t>(count++)] = run;
        } else {
            added = {std::min(added.left, run.left), std::max(added.right, run.right)};
        }
    }
    if (!placed)
        joined[static_cast<std::size_t>(count++)] = added;
    if (count > runsPerRow) {
        // Too many: the two with the fewest columns between them become one.
        int closest = 0;
        for (int i = 1; i + 1 < count; ++i)
            if (joined[static_cast<std::size_t>(i + 1)].left - joined[static_cast<std::size_t>(i)].right <
                joined[static_cast<std::size_t>(closest + 1)].left - joined[static_cast<std::size_t>(closest)].right)
                closest = i;
        const auto c = static_cast<std::size_t>(closest);
        joined[c].right = joined[c + 1].right;
        std::copy(joined.begin() + closest + 2, joined.begin() + count, joined.begin() + closest + 1);
        --count;
    }
    std::copy(joined.begin(), joined.begin() + count, row.runs.begin());
    row.count = count;
}

ColumnSpan RowSpans::row(int y) const
{
    const std::span<const ColumnSpan> r = runs(y);
    return r.empty() ? ColumnSpan{} : ColumnSpan{r.front().left, r.back().right};
}

void RowSpans::include(const PixelBox& box)
{
    const PixelBox cut = clippedToScreen(box);
    if (cut.empty())
        return;
    for (int y = cut.top; y <= cut.bottom; ++y)
        include(y, cut.left, cut.right);
}

void RowSpans::include(const RowSpans& other)
{
    if (other.empty())
        return;
    if (empty()) {  // as a frame shown at once leaves it: a copy
        std::copy(other.rows_.begin() + other.box_.top, other.rows_.begin() + other.box_.bottom + 1,
                  rows_.begin() + other.box_.top);
        box_ = other.box_;
        return;
    }
    for (int y = other.box_.top; y <= other.box_.bottom; ++y)
        for (const ColumnSpan& run : other.runs(y))
            include(y, run.left, run.right);
}

void RowSpans::clear()
{
    if (box_.empty())
        return;
    for (int y = box_.top; y <= box_.bottom; ++y)
        rows_[static_cast<std::size_t>(y)].count = 0;
    box_ = {};
}

namespace {

long area(const PixelBox& box)
{
    return static_cast<long>(box.right - box.left + 1) * (box.bottom - box.top + 1);
}

}  // namespace

// The pixels `box` gains beyond its own and the run's when it takes in
// the run.
long widening(const PixelBox& box, const PixelBox& run)
{
    PixelBox joined = box;
    joined.include(run);
    return area(joined) - area(box) - area(run);
}

int boxesOf(const RowSpans& spans, long requestWorth, std::span<PixelBox> boxes)
{
    int count = 0;
    if (spans.empty() || boxes.empty())
        return count;
    for (int y = spans.box().top; y <= spans.box().bottom; ++y)
        for (const ColumnSpan& span : spans.runs(y)) {
            const PixelBox run{span.left, y, span.right, y};
            // The box this run widens least: of those reaching the row
            // above (or this one), or of all once no box is left.
            const bool full = count == static_cast<int>(boxes.size());
            int best = -1;
            long least = 0;
            for (int i = 0; i < count; ++i) {
                const PixelBox& box = boxes[static_cast<std::size_t>(i)];
                if (!full && box.bottom < y - 1)
                    continue;
                const long w = widening(box, run);
                if (best < 0 || w < least) {
                    best = i;
                    least = w;
                }
            }
            if (best >= 0 && (full || least <= requestWorth))
                boxes[static_cast<std::size_t>(best)].include(run);
            else
                boxes[static_cast<std::size_t>(count++)] = run;
        }
    return count;
}

}  // namespace flyby::window
