// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "displays/window/window_pixel_formats.hpp"

namespace flyby::window {
namespace {

// The picture's levels (0, 7, 10 and 15 of 15) in each format: each
// channel the nearest value it holds.
TEST(PixelFormats, TrueColourTakesEachChannelsNearestValue)
{
    struct Case {
        const char* name;
        std::uint32_t red, green, blue;
        int bits;
        std::uint32_t colour, pixel;
    };
    // Depth 30 is the case that tells rounding from plain shifting: 0x77 is 119, and 119 * 1023 /
    // 255 gives 477, where 119 << 2 would give 476.
    const Case cases[] = {
        {"depth 16", 0xF800, 0x07E0, 0x001F, 16, 0xFF77AA, 0xFBB5},            // 31, 29 (of 63), 21
        {"depth 15", 0x7C00, 0x03E0, 0x001F, 16, 0x0077FF, 0x01DF},            // 0, 14, 31
        {"depth 30", 0x3FF00000, 0xFFC00, 0x3FF, 32, 0x77AAFF, 0x1DDAABFF},     // 477, 682, 1023
        {"BGR", 0x0000FF, 0x00FF00, 0xFF0000, 32, 0x123456, 0x563412},
        {"depth 24, the top byte dropped", 0xFF0000, 0xFF00, 0xFF, 32, 0xFF123456, 0x123456},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pixelOf(trueColourFormat(c.red, c.green, c.blue, c.bits, false), c.colour), c.pixel) << c.name;
}

TEST(PixelFormats, AreasAreConvertedInEitherByteOrderAndNothingElseIsTouched)
{
    constexpr int width = 5, height = 3;
    std::vector<std::uint32_t> canvas(width * height, 0xFFFFFF);
    // Column 2 of the middle row lies inside the area, with white on both sides of it.
    canvas[1 * width + 2] = 0xFF0000;
    const PixelTarget from{canvas.data(), width, width, height};
    const Rect area{1, 1, 3, 1};
    for (const bool swapped : {false, true}) {
        const PixelFormat f = trueColourFormat(0xF800, 0x07E0, 0x001F, 16, swapped);
        // 0xEE occurs in neither colour's bytes, so a byte still holding it was not written.
        std::vector<std::uint8_t> to(width * 2 * height, 0xEE);
        // The target's row step is in bytes, 5 pixels of 2 bytes each, while the source's is in
        // pixels.
        convertArea(f, from, area, to.data(), width * 2);
        std::uint16_t red = 0, white = 0;
        std::memcpy(&red, &to[(1 * width + 2) * 2], 2);
        std::memcpy(&white, &to[(1 * width + 1) * 2], 2);
        // Only red can show the swap, as white's two bytes are equal.
        EXPECT_EQ(red, swapped ? 0x00F8 : 0xF800);
        EXPECT_EQ(white, 0xFFFF);
        // The area ends at column 3, so byte 18 is the first one past it.
        EXPECT_EQ(to[(1 * width + 4) * 2], 0xEE) << "beside the area";
        EXPECT_EQ(to[0], 0xEE) << "above the area";
    }
}

TEST(PixelFormats, IndexedGivesEachColourItsAllocatedPixel)
{
    std::array<std::uint32_t, 16> colours{}, pixels{};
    for (std::uint32_t i = 0; i < 16; ++i) {
        colours[i] = i * 0x111111u;
        // Pixels start at 200 so that an index returned in place of its pixel would fail.
        pixels[i] = 200 + i;
    }
    const PixelFormat f = indexedFormat(colours, pixels);
    // The second and third entries differ only in the top byte, and both must give 200 + 5.
    std::vector<std::uint32_t> canvas = {0x000000, 0xFF555555, 0x555555, 0xFFFFFF, 0x123456};
    std::vector<std::uint8_t> to(canvas.size());
    convertArea(f, {canvas.data(), 5, 5, 1}, {0, 0, 5, 1}, to.data(), to.size());
    EXPECT_EQ(to, (std::vector<std::uint8_t>{200, 205, 205, 215, 200}));  // one not among them: the first's
}

}  // namespace
}  // namespace flyby::window
