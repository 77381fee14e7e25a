// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
// A TrueColor pixel is three table look-ups or'ed; an indexed one a search
// of 16 colours, which the last found spares along a run of one colour.

#include "displays/window/window_pixel_formats.hpp"

#include <bit>
#include <cstring>

namespace flyby::window {

namespace {

// Maps each 8-bit channel value to its bits in place under `mask`, so that pixelOf only has to or
// three entries. The mask's bits must be contiguous, as the mask shifted down serves as the
// channel's largest value.
std::array<std::uint32_t, 256> channelTable(std::uint32_t mask)
{
    std::array<std::uint32_t, 256> table{};
    // Without a bit set, countr_zero gives 32, and shifting a 32-bit value that far is undefined.
    if (mask == 0)
        return table;
    const int shift = std::countr_zero(mask);
    const std::uint32_t most = mask >> shift;
    // Scaled to the nearest step, in 64 bits as a wide mask's product overflows 32. With mask
    // 0xF800 (shift 11, most 31), 128 gives (3968 + 127) / 255 = 16, stored as 0x8000; 255 gives
    // 31.
    for (std::uint32_t v = 0; v < 256; ++v)
        table[v] = static_cast<std::uint32_t>((std::uint64_t{v} * most + 127) / 255) << shift;
    return table;
}

// Narrows before swapping: as a 16-bit word 0x1234 becomes 0x3412, while a 32-bit swap would move
// both bytes into the half that the cast drops.
template <typename Word>
Word ordered(std::uint32_t pixel, bool swapped)
{
    const auto word = static_cast<Word>(pixel);
    if (!swapped || sizeof(Word) == 1)
        return word;
    if constexpr (sizeof(Word) == 2)
        return static_cast<Word>(__builtin_bswap16(word));
    else
        return static_cast<Word>(__builtin_bswap32(word));
}

template <typename Word>
void convertRow(const PixelFormat& format, const std::uint32_t* from, int count, std::uint8_t* to)
{
    // Differs from the first pixel in its low 24 bits, so the first comparison below always
    // converts. Reads from[0], so the row must not be empty.
    std::uint32_t lastColour = ~from[0];
    Word lastPixel = 0;
    for (int i = 0; i < count; ++i) {
        const std::uint32_t colour = from[i] & 0xFFFFFFu;
        if (colour != lastColour) {
            lastColour = colour;
            lastPixel = ordered<Word>(pixelOf(format, colour), format.swapped);
        }
        // memcpy, as `to` need not be aligned for Word.
        std::memcpy(to + static_cast<std::size_t>(i) * sizeof(Word), &lastPixel, sizeof(Word));
    }
}

}  // namespace

PixelFormat trueColourFormat(std::uint32_t redMask, std::uint32_t greenMask, std::uint32_t blueMask,
                             int bitsPerPixel, bool swapped)
{
    PixelFormat format;
    format.bytesPerPixel = bitsPerPixel / 8;
    format.swapped = swapped;
    format.red = channelTable(redMask);
    format.green = channelTable(greenMask);
    format.blue = channelTable(blueMask);
    return format;
}

PixelFormat indexedFormat(const std::array<std::uint32_t, 16>& colours, const std::array<std::uint32_t, 16>& pixels)
{
    PixelFormat format;
    format.bytesPerPixel = 1;
    format.indexed = true;
    // The top byte is dropped here because pixelOf compares 24 bits only.
    for (std::size_t i = 0; i < colours.size(); ++i)
        format.colours[i] = colours[i] & 0xFFFFFFu;
    format.pixels = pixels;
    return format;
}

// The pixel value before any byte swap. An indexed format takes the first entry that matches, and
// entry 0 for a colour it lacks.
std::uint32_t pixelOf(const PixelFormat& format, std::uint32_t colour)
{
    if (format.indexed) {
        for (std::size_t i = 0; i < format.colours.size(); ++i)
            if (format.colours[i] == (colour & 0xFFFFFFu))
                return format.pixels[i];
        return format.pixels[0];
    }
    return format.red[colour >> 16 & 0xFFu] | format.green[colour >> 8 & 0xFFu] | format.blue[colour & 0xFFu];
}

// `area` has the same coordinates in both images, and `to` is the target's first row, not the
// area's corner. Nothing is clipped, so the area must lie inside both.
void convertArea(const PixelFormat& format, const PixelTarget& from, const Rect& area, std::uint8_t* to,
                 std::size_t toStrideBytes)
{
    if (area.width <= 0)
        return;
    for (int y = area.y; y < area.y + area.height; ++y) {
        const std::uint32_t* row = from.pixels + static_cast<std::ptrdiff_t>(y) * from.pitchPixels + area.x;
        std::uint8_t* out = to + static_cast<std::size_t>(y) * toStrideBytes +
                            static_cast<std::size_t>(area.x) * static_cast<std::size_t>(format.bytesPerPixel);
        switch (format.bytesPerPixel) {
        case 1: convertRow<std::uint8_t>(format, row, area.width, out); break;
        case 2: convertRow<std::uint16_t>(format, row, area.width, out); break;
        default: convertRow<std::uint32_t>(format, row, area.width, out); break;
        }
    }
}

}  // namespace flyby::window
