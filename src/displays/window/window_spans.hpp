#pragma once
// What changed in the 640x400 picture, row by row: each row's one span of
// columns (from its first to its last changed pixel), and the box around
// them all. A frame converts and paints just these spans, so its cost
// follows the lines drawn and erased, not the box around them. Plain memory
// of a fixed size (no allocation), no SDL.

#include <array>
#include <span>

#include "platform/graphics_screen.hpp"

namespace flyby::window {

// Columns `left` to `right` of one row, inclusive; empty when right < left.
struct ColumnSpan {
    int left = 0, right = -1;
    bool empty() const { return right < left; }
    friend bool operator==(const ColumnSpan&, const ColumnSpan&) = default;
};

class RowSpans {
public:
    // Widens row `y`'s span to hold columns `left` to `right` (on the screen).
    void include(int y, int left, int right);
    // Every row of `box` (clipped to the screen), its columns.
    void include(const PixelBox& box);
    // Row by row, the spans of `other` too.
    void include(const RowSpans& other);
    void clear();

    bool empty() const { return box_.empty(); }
    // The box around every span: the union of the rows.
    const PixelBox& box() const { return box_; }
    const ColumnSpan& row(int y) const { return rows_[static_cast<std::size_t>(y)]; }

private:
    std::array<ColumnSpan, screenHeight> rows_{};
    PixelBox box_;
};

// The spans in at most `bands.size()` boxes of rows beside each other, top
// to bottom, each the box around its rows' spans: fewer pixels to send
// than the one box around them all, in a few requests. A band takes in the
// next row with a span unless that would add more than `wasteLimit` pixels
// that no span holds (the last band takes in all that is left). Gives the
// number of bands.
int bandsOf(const RowSpans& spans, int wasteLimit, std::span<PixelBox> bands);

}  // namespace flyby::window
