// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#pragma once
// What changed in the 640x400 picture, row by row: each row's runs of
// changed columns (a few at most, in order, apart from each other), and the
// box around them all. A frame paints just these runs, so its
// cost follows the lines drawn and erased, not the span from a row's first
// change to its last, which the lines crossing a row leave mostly unchanged.
// Plain memory of a fixed size (no allocation), no SDL.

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
    // The runs a row keeps; one more joins the two closest.
    static constexpr int runsPerRow = 8;

    // Adds columns `left` to `right` of row `y` (on the screen): runs it
    // overlaps or touches become one with it.
    void include(int y, int left, int right)
    {
        // Inline for the common case: runs come left to right, each apart
        // from the one before.
        Row& r = rows_[static_cast<std::size_t>(y)];
        if (r.count == 0 || (r.count < runsPerRow && r.runs[static_cast<std::size_t>(r.count - 1)].right + 1 < left)) {
            r.runs[static_cast<std::size_t>(r.count++)] = {left, right};
            widenBox(y, left, right);
            return;
        }
        join(r, y, left, right);
    }
    // Every row of `box` (clipped to the screen), its columns.
    void include(const PixelBox& box);
    // Row by row, the runs of `other` too.
    void include(const RowSpans& other);
    void clear();

    bool empty() const { return box_.empty(); }
    // The box around every run: the union of the rows.
    const PixelBox& box() const { return box_; }
    // Row `y` from its first changed column to its last; empty when none changed.
    ColumnSpan row(int y) const;
    // Row `y`'s runs, left to right.
    std::span<const ColumnSpan> runs(int y) const
    {
        const Row& r = rows_[static_cast<std::size_t>(y)];
        return std::span(r.runs).first(static_cast<std::size_t>(r.count));
    }

private:
    struct Row {
        std::array<ColumnSpan, runsPerRow> runs{};
        int count = 0;
    };
    void join(Row& row, int y, int left, int right);
    void widenBox(int y, int left, int right)
    {
        if (box_.empty()) {
            box_ = {left, y, right, y};
            return;
        }
        box_.left = left < box_.left ? left : box_.left;
        box_.right = right > box_.right ? right : box_.right;
        box_.top = y < box_.top ? y : box_.top;
        box_.bottom = y > box_.bottom ? y : box_.bottom;
    }
    std::array<Row, screenHeight> rows_{};
    PixelBox box_;
};

// The most boxes boxesOf makes: enough for the figure's busiest frames,
// whose changes fill some 200 boxes.
inline constexpr int maxBoxes = 256;

// A box may hold at most this many pixels for each changed one in it, so
// that what is sent stays close to what changed.
inline constexpr long boxPixelsPerChanged = 4;

// The runs in at most `boxes.size()` (no more than maxBoxes) boxes that
// together hold every changed pixel: rows are taken top to bottom, and each
// run joins the box of the row above that it widens least, when that box
// then holds no more than boxPixelsPerChanged pixels for each of its runs'
// and the pixels the run adds beyond its own are no more than `requestWorth`
// (what a request more costs the server, in pixels it copies); else it
// starts a box of its own. With every box taken, a run joins the one it
// widens least. Gives the number of boxes.
int boxesOf(const RowSpans& spans, long requestWorth, std::span<PixelBox> boxes);

}  // namespace flyby::window
