// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#pragma once
// What a terminal picture mode does: lays the 640x400 surface out in a
// terminal of a given size and makes the bytes that bring the terminal to
// the next frame. Braille, sixel and kitty each implement it; the display
// chooses one and writes what it makes. No I/O.

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/graphics_screen.hpp"

namespace flyby::terminal {

// The terminal in cells, and a cell's size in pixels where it is known
// (0 where not). `noPixels`: the sizes given are no real screen's (beyond
// its bounds, or a window of a few pixels), so no pixel picture is tried.
struct TerminalSize {
    int columns = 80, rows = 24;
    int cellWidth = 0, cellHeight = 0;
    bool noPixels = false;
};

class Painter {
public:
    virtual ~Painter() = default;

    // A new terminal size; the next paint must be a full one.
    virtual void resize(const TerminalSize& size) = 0;

    // The bytes that turn what the terminal shows into the frame (only
    // what changed unless `everything`, for a terminal whose contents are
    // unknown); `lit` bounds the frame's lit pixels. The view lasts until
    // the next call.
    virtual std::string_view paint(std::span<const std::uint8_t> pixels, const PixelBox& lit, bool everything) = 0;
};

}  // namespace flyby::terminal
