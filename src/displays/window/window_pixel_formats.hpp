#pragma once
// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
// The window's xRGB pixels (0x00RRGGBB, the top byte ignored) in the
// format of a display's pixels: TrueColor of any channel masks at 16 or 32
// bits a pixel (depths 15, 16, 24, 30), each channel rounded to its nearest
// value; or indexed at 8 bits a pixel, the picture's 16 colours each given
// the pixel a colormap allocated for it (a colour not among them takes the
// first's). Either byte order. Converted a rectangle at a time, only what
// is sent. Plain memory only, no X.

#include <array>
#include <cstddef>
#include <cstdint>

#include "displays/window/window_layout.hpp"
#include "displays/window/window_scaling.hpp"

namespace flyby::window {

struct PixelFormat {
    int bytesPerPixel = 4;  // 1, 2 or 4
    bool swapped = false;   // the display's byte order is not this machine's
    bool indexed = false;
    // TrueColor: each 8-bit channel value's bits in the pixel.
    std::array<std::uint32_t, 256> red{}, green{}, blue{};
    // Indexed: the xRGB colours and the pixel of each.
    std::array<std::uint32_t, 16> colours{}, pixels{};
};

// TrueColor with these channel masks (each one run of bits) at 16 or 32
// bits a pixel.
PixelFormat trueColourFormat(std::uint32_t redMask, std::uint32_t greenMask, std::uint32_t blueMask,
                             int bitsPerPixel, bool swapped);

// 8 bits a pixel, `pixels[i]` showing xRGB `colours[i]`.
PixelFormat indexedFormat(const std::array<std::uint32_t, 16>& colours, const std::array<std::uint32_t, 16>& pixels);

// The display's pixel for xRGB `colour`.
std::uint32_t pixelOf(const PixelFormat& format, std::uint32_t colour);

// Converts `area` of `from` into `to`, the display's pixels of the same
// size, `toStrideBytes` from one row to the next.
void convertArea(const PixelFormat& format, const PixelTarget& from, const Rect& area, std::uint8_t* to,
                 std::size_t toStrideBytes);

}  // namespace flyby::window
