// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#pragma once
// The pixel pictures (sixel, kitty): where the 640x400 surface goes at a
// whole scale, and the painter they share, which writes the whole frame as
// one image at that place whenever it changed. The image formats are the
// encoders' part. No I/O; needs the screen and the painter interface.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics_screen.hpp"
#include "displays/terminal/painter.hpp"

namespace flyby::terminal {

// The largest whole scale at which the surface fits the terminal's pixels
// with one row kept free below it (so that drawing never scrolls), and its
// top-left cell, centred in whole cells. Scale 0 when there is no room or
// the size is noPixels; with the cell size unknown, scale 1 in the top-left
// cell. The size is one that sizeWithCells bounded.
struct PixelLayout {
    int scale = 0;
    int column = 0, row = 0;  // from 0
};

PixelLayout pixelLayoutFor(const TerminalSize& size);

class PixelPainter : public Painter {
public:
    void resize(const TerminalSize& size) override;
    const PixelLayout& layout() const { return layout_; }

    // Nothing when the frame is the one shown; else the whole image again.
    std::string_view paint(std::span<const std::uint8_t> pixels, const PixelBox& lit, bool everything) final;

protected:
    // Appends the frame as one image at the cursor. `shown` is the frame
    // the terminal shows there, or empty when that is not known; `changed`
    // bounds the pixels that differ from it (everything when unknown).
    virtual void encode(std::span<const std::uint8_t> pixels, std::span<const std::uint8_t> shown,
                        const PixelBox& changed, int scale, std::string& out) = 0;

private:
    PixelLayout layout_{};
    std::vector<std::uint8_t> shown_;
    PixelBox shownLit_{};
    bool shownKnown_ = false;
    std::string out_;
};

}  // namespace flyby::terminal
