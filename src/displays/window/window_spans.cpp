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

// The pixels `box` gains beyond its own and the run's when it takes in
// the run.
long widening(const PixelBox& box, const PixelBox& run)
{
    PixelBox joined = box;
    joined.include(run);
    return area(joined) - area(box) - area(run);
}

// The boxes being made. Those that reach the row last taken (only they can
// take a run of the next) are kept open in a small list of their own, with
// their area and the run pixels each holds, so that a run is weighed
// against each with a few sums and no look elsewhere.
struct BoxMaking {
    struct Open {
        int left, top, right, bottom;
        long area, held;
        int index;  // in boxes
    };
    explicit BoxMaking(std::span<PixelBox> into) : boxes(into) {}

    std::span<PixelBox> boxes;
    std::array<Open, maxBoxes> open;  // the first openCount are in use, the rest never read
    int count = 0, openCount = 0;

    bool full() const { return count == static_cast<int>(boxes.size()); }

    // Forgets the boxes that end above row `y` - 1.
    void reachRow(int y)
    {
        int i = 0;
        while (i < openCount && open[static_cast<std::size_t>(i)].bottom >= y - 1)
            ++i;  // mostly all of them: every box took a run of the row above
        int kept = i;
        for (; i < openCount; ++i)
            if (open[static_cast<std::size_t>(i)].bottom >= y - 1)
                open[static_cast<std::size_t>(kept++)] = open[static_cast<std::size_t>(i)];
        openCount = kept;
    }

    // The open box that takes `run` (of row `y`, at or below every open
    // box's last) for the fewest pixels more, where it stays dense enough
    // and that costs less than a request; -1 for none.
    int bestFor(int y, int left, int right, long runPixels, long requestWorth) const
    {
        int best = -1;
        long least = 0;
        for (int i = 0; i < openCount; ++i) {
            const Open& o = open[static_cast<std::size_t>(i)];
            const long joined = static_cast<long>(std::max(o.right, right) - std::min(o.left, left) + 1) * (y - o.top + 1);
            const long w = joined - o.area - runPixels;
            if (w > requestWorth || (best >= 0 && w >= least) || joined > boxPixelsPerChanged * (o.held + runPixels))
                continue;
            best = i;
            least = w;
        }
        return best;
    }

    // Of all boxes, the one `run` widens least.
    int leastWidened(const PixelBox& run) const
    {
        int best = 0;
        for (int i = 1; i < count; ++i)
            if (widening(boxes[static_cast<std::size_t>(i)], run) < widening(boxes[static_cast<std::size_t>(best)], run))
                best = i;
        return best;
    }

    void add(int y, int left, int right, long requestWorth)
    {
        const PixelBox run{left, y, right, y};
        const long runPixels = right - left + 1;
        if (const int o = bestFor(y, left, right, runPixels, requestWorth); o >= 0) {
            // The run is in the box's last row or the one below it.
            Open& box = open[static_cast<std::size_t>(o)];
            box.left = std::min(box.left, left);
            box.right = std::max(box.right, right);
            box.bottom = y;
            box.area = static_cast<long>(box.right - box.left + 1) * (y - box.top + 1);
            box.held += runPixels;
            boxes[static_cast<std::size_t>(box.index)] = {box.left, box.top, box.right, box.bottom};
        } else if (full()) {
            // Rare: a box closed already may grow, and be open again.
            const int index = leastWidened(run);
            PixelBox& joined = boxes[static_cast<std::size_t>(index)];
            joined.include(run);
            int at = 0;
            while (at < openCount && open[static_cast<std::size_t>(at)].index != index)
                ++at;
            const long held = at < openCount ? open[static_cast<std::size_t>(at)].held + runPixels : area(joined);
            if (at == openCount)
                ++openCount;
            open[static_cast<std::size_t>(at)] = {joined.left, joined.top, joined.right, joined.bottom, area(joined), held,
                                                  index};
        } else {
            boxes[static_cast<std::size_t>(count)] = run;
            open[static_cast<std::size_t>(openCount++)] = {left, y, right, y, runPixels, runPixels, count};
            ++count;
        }
    }
};

}  // namespace

int boxesOf(const RowSpans& spans, long requestWorth, std::span<PixelBox> boxes)
{
    if (spans.empty() || boxes.empty())
        return 0;
    BoxMaking making{boxes.first(std::min<std::size_t>(boxes.size(), maxBoxes))};
    for (int y = spans.box().top; y <= spans.box().bottom; ++y) {
        const std::span<const ColumnSpan> runs = spans.runs(y);
        if (runs.empty())
            continue;  // the next row with runs closes what ended before
        making.reachRow(y);
        for (const ColumnSpan& span : runs)
            making.add(y, span.left, span.right, requestWorth);
    }
    return making.count;
}

}  // namespace flyby::window
