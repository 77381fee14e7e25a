#pragma once
// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
// What a buffer of a way to the screen misses of the one shown last: the
// rectangles painted since into the others, kept one by one up to a fixed
// number (a few frames' worth of the tight boxes a frame sends), past that
// as the one box around them all (the figure's changes lie close together:
// far less than the whole buffer). No allocation; plain
// memory only, shared by the X11 and Wayland ways.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "displays/window/window_layout.hpp"

namespace flyby::window {

class StaleAreas {
public:
    void add(const Rect& area)
    {
        if (area.width <= 0 || area.height <= 0)
            return;
        if (count_ < areas_.size()) {
            areas_[count_++] = area;
            return;
        }
        Rect box = area;
        for (const Rect& r : areas_)
            box = around(box, r);
        areas_[0] = box;
        count_ = 1;
    }
    std::span<const Rect> areas() const { return std::span(areas_).first(count_); }
    std::size_t count() const { return count_; }
    void clear() { count_ = 0; }

private:
    std::array<Rect, 512> areas_{};
    std::size_t count_ = 0;
};

// Copies `area` (clipped to width x height pixels) of one buffer of 32-bit
// pixels into another of the same layout, `strideBytes` a row.
inline void copyArea(const std::uint8_t* from, std::uint8_t* to, std::size_t strideBytes, int width, int height,
                     const Rect& area)
{
    const int left = std::clamp(area.x, 0, width), right = std::clamp(area.x + area.width, 0, width);
    const int top = std::clamp(area.y, 0, height), bottom = std::clamp(area.y + area.height, 0, height);
    if (right <= left)
        return;
    const auto count = static_cast<std::size_t>(right - left) * 4;
    for (int y = top; y < bottom; ++y) {
        const std::size_t at = static_cast<std::size_t>(y) * strideBytes + static_cast<std::size_t>(left) * 4;
        std::memcpy(to + at, from + at, count);
    }
}

}  // namespace flyby::window
