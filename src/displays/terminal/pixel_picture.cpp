// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
// The pixel pictures' place and the frame-by-frame painter they share.

#include "displays/terminal/pixel_picture.hpp"

#include <algorithm>
#include <cstring>

namespace flyby::terminal {

namespace {

// A frame is compared with the last one painted, and only a difference produces bytes: a
// synchronized update holding the cursor move and the image from encode. A resize works out the
// place and scale again and forgets the shown frame, so the next paint clears the screen and draws
// in full.
constexpr std::string_view beginSynchronized = "\x1b[?2026h";
constexpr std::string_view endSynchronized = "\x1b[?2026l";
constexpr std::string_view clearScreen = "\x1b[0m\x1b[2J";

// Rounds up, so a partly covered cell counts: 640 pixels in cells 9 wide take 72.
int cellsFor(int pixels, int cell) { return (pixels + cell - 1) / cell; }

}  // namespace

PixelLayout pixelLayoutFor(const TerminalSize& size)
{
    PixelLayout layout;
    if (size.noPixels)
        return layout;
    if (size.cellWidth <= 0 || size.cellHeight <= 0) {
        layout.scale = 1;
        return layout;
    }
    const int wide = size.columns * size.cellWidth;
    const int high = (size.rows - 1) * size.cellHeight;
    // For 160x50 cells of 9x18, 1440/640 and 882/400 both give 2; the image then takes 143x45
    // cells and starts at column 8, row 2.
    layout.scale = std::max(0, std::min(wide / screenWidth, high / screenHeight));
    if (layout.scale == 0)
        return layout;
    layout.column = (size.columns - cellsFor(screenWidth * layout.scale, size.cellWidth)) / 2;
    layout.row = (size.rows - 1 - cellsFor(screenHeight * layout.scale, size.cellHeight)) / 2;
    return layout;
}

void PixelPainter::resize(const TerminalSize& size)
{
    layout_ = pixelLayoutFor(size);
    shownKnown_ = false;
}

std::string_view PixelPainter::paint(std::span<const std::uint8_t> pixels, const PixelBox& lit, bool everything)
{
    out_.clear();
    if (layout_.scale == 0)
        return out_;
    // The sizes must match because the memcmp below reads pixels.size() bytes from both.
    const bool known = shownKnown_ && !everything && shown_.size() == pixels.size();
    if (known && std::memcmp(shown_.data(), pixels.data(), pixels.size()) == 0)
        return out_;
    PixelBox changed = wholeScreen;
    if (known) {
        // A pixel outside both lit boxes is dark in both frames, so their union holds every
        // change, including pixels that went out.
        changed = lit;
        changed.include(shownLit_);
    }
    out_ += beginSynchronized;
    if (!known)
        out_ += clearScreen;
    out_ += "\x1b[";
    out_ += std::to_string(layout_.row + 1);
    out_ += ';';
    out_ += std::to_string(layout_.column + 1);
    out_ += 'H';
    // Has to come before shown_ is overwritten, as the encoder compares against the old frame.
    encode(pixels, known ? std::span<const std::uint8_t>(shown_) : std::span<const std::uint8_t>(), changed,
           layout_.scale, out_);
    out_ += endSynchronized;
    shown_.assign(pixels.begin(), pixels.end());
    shownLit_ = lit;
    shownKnown_ = true;
    return out_;
}

}  // namespace flyby::terminal
