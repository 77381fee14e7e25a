// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#pragma once
// The frame as a sixel image (DEC's, as xterm shows it as a VT340 and
// mlterm, foot and others do): only the colours the frame uses are
// defined, in whole percents (so the half intensities are as near as a
// percent comes), and with the frame the terminal shows known, only the
// pixels that changed are drawn; the others are left as they are.
// No I/O; needs the screen's palette.

#include "displays/terminal/pixel_picture.hpp"

namespace flyby::terminal {

// Appends one sixel image of the pixels at a whole scale. With `shown`
// (the pixels the terminal shows at the same place) only those that differ
// are drawn, and only inside `changed`; without it, every pixel.
void encodeSixel(std::span<const std::uint8_t> pixels, std::span<const std::uint8_t> shown, const PixelBox& changed,
                 int scale, std::string& out);

class SixelPainter final : public PixelPainter {
protected:
    void encode(std::span<const std::uint8_t> pixels, std::span<const std::uint8_t> shown, const PixelBox& changed,
                int scale, std::string& out) override
    {
        encodeSixel(pixels, shown, changed, scale, out);
    }
};

}  // namespace flyby::terminal
