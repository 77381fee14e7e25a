// Rows outside the box are always empty, so clearing and merging walk the
// box's rows only.

#include "displays/window/window_spans.hpp"

#include <algorithm>

namespace flyby::window {

void RowSpans::include(int y, int left, int right)
{
    ColumnSpan& span = rows_[static_cast<std::size_t>(y)];
    if (span.empty()) {
        span = {left, right};
    } else {
        span.left = std::min(span.left, left);
        span.right = std::max(span.right, right);
    }
    box_.include(PixelBox{left, y, right, y});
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
    for (int y = other.box_.top; y <= other.box_.bottom; ++y)
        if (const ColumnSpan& span = other.row(y); !span.empty())
            include(y, span.left, span.right);
}

void RowSpans::clear()
{
    if (box_.empty())
        return;
    std::fill(rows_.begin() + box_.top, rows_.begin() + box_.bottom + 1, ColumnSpan{});
    box_ = {};
}

namespace {

long area(const PixelBox& box)
{
    return static_cast<long>(box.right - box.left + 1) * (box.bottom - box.top + 1);
}

}  // namespace

int bandsOf(const RowSpans& spans, int wasteLimit, std::span<PixelBox> bands)
{
    int count = 0;
    if (spans.empty() || bands.empty())
        return count;
    for (int y = spans.box().top; y <= spans.box().bottom; ++y) {
        const ColumnSpan& span = spans.row(y);
        if (span.empty())
            continue;
        const PixelBox row{span.left, y, span.right, y};
        if (count > 0) {
            PixelBox& band = bands[static_cast<std::size_t>(count - 1)];
            PixelBox joined = band;
            joined.include(row);
            if (count == static_cast<int>(bands.size()) || area(joined) - area(band) - area(row) <= wasteLimit) {
                band = joined;
                continue;
            }
        }
        bands[static_cast<std::size_t>(count++)] = row;
    }
    return count;
}

}  // namespace flyby::window
