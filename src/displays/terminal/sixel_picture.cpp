// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
// Sixel encoding: a band of six pixel rows at a time, one pass over the
// band's changed pixels sorting their sixel bits by colour, then each
// colour's row of sixels run-length coded.

#include "displays/terminal/sixel_picture.hpp"

#include <array>
#include <cstring>

namespace flyby::terminal {

namespace {

constexpr int colourCount = 16;
constexpr int bandHeight = 6;

// The sixel bits of one band, by colour, over the source columns, and the
// columns each colour touches.
struct Band {
    std::array<std::array<std::uint8_t, screenWidth>, colourCount> bits{};
    std::array<int, colourCount> first{}, last{};
    std::uint16_t used = 0;

    void set(int colour, int x, std::uint8_t bit)
    {
        const auto c = static_cast<std::size_t>(colour);
        if ((used & (1u << colour)) == 0) {
            used = static_cast<std::uint16_t>(used | (1u << colour));
            first[c] = x;
            last[c] = x;
        }
        bits[c][static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(bits[c][static_cast<std::size_t>(x)] | bit);
        first[c] = std::min(first[c], x);
        last[c] = std::max(last[c], x);
    }
};

void putNumber(std::string& out, int value) { out += std::to_string(value); }

// `count` times the sixel, as a repeat where that is shorter.
void putRun(std::string& out, char sixel, int count)
{
    if (count >= 4) {
        out += '!';
        putNumber(out, count);
        out += sixel;
    } else {
        out.append(static_cast<std::size_t>(count), sixel);
    }
}

int percentOf(std::uint8_t level) { return (level * 100 + 127) / 255; }

void defineColours(std::uint16_t used, std::string& out)
{
    for (int c = 0; c < colourCount; ++c) {
        if ((used & (1u << c)) == 0)
            continue;
        const Rgb8 rgb = rgbPalette[static_cast<std::size_t>(c)];
        out += '#';
        putNumber(out, c);
        out += ";2;";
        putNumber(out, percentOf(rgb.red));
        out += ';';
        putNumber(out, percentOf(rgb.green));
        out += ';';
        putNumber(out, percentOf(rgb.blue));
    }
}

// Sorts the band's pixels of one source row into its sixel bits: a pixel is
// drawn when it differs from the one shown (every pixel when none is).
void addRow(Band& band, std::span<const std::uint8_t> pixels, std::span<const std::uint8_t> shown, int y,
            const PixelBox& box, std::uint8_t bit)
{
    const std::size_t row = static_cast<std::size_t>(y) * screenWidth;
    for (int x = box.left; x <= box.right; ++x) {
        const std::size_t at = row + static_cast<std::size_t>(x);
        // Eight unchanged pixels at a time are passed over.
        if (!shown.empty() && (x & 7) == 0 && x + 8 <= box.right + 1 &&
            std::memcmp(pixels.data() + at, shown.data() + at, 8) == 0) {
            x += 7;
            continue;
        }
        const std::uint8_t colour = pixels[at] & 15u;
        if (shown.empty() || colour != (shown[at] & 15u))
            band.set(colour, x, bit);
    }
}

void putBand(Band& band, int scale, std::string& out)
{
    bool firstColour = true;
    for (int c = 0; c < colourCount; ++c) {
        if ((band.used & (1u << c)) == 0)
            continue;
        auto& bits = band.bits[static_cast<std::size_t>(c)];
        if (!firstColour)
            out += '$';
        firstColour = false;
        out += '#';
        putNumber(out, c);
        if (band.first[static_cast<std::size_t>(c)] > 0)
            putRun(out, '?', band.first[static_cast<std::size_t>(c)] * scale);
        const int last = band.last[static_cast<std::size_t>(c)];
        for (int x = band.first[static_cast<std::size_t>(c)]; x <= last;) {
            const std::uint8_t value = bits[static_cast<std::size_t>(x)];
            int end = x + 1;
            while (end <= last && bits[static_cast<std::size_t>(end)] == value)
                ++end;
            putRun(out, static_cast<char>('?' + value), (end - x) * scale);
            x = end;
        }
        std::memset(bits.data() + band.first[static_cast<std::size_t>(c)], 0,
                    static_cast<std::size_t>(last - band.first[static_cast<std::size_t>(c)] + 1));
    }
    band.used = 0;
}

}  // namespace

void encodeSixel(std::span<const std::uint8_t> pixels, std::span<const std::uint8_t> shown, const PixelBox& changed,
                 int scale, std::string& out)
{
    static Band band;  // 10 kB, kept from frame to frame rather than on the stack
    const PixelBox box = clippedToScreen(changed);
    const int height = screenHeight * scale;

    // The colours first: a sixel image defines them before it uses them.
    std::uint16_t used = 0;
    for (int y = box.top; y <= box.bottom && !box.empty(); ++y) {
        const std::size_t row = static_cast<std::size_t>(y) * screenWidth;
        for (int x = box.left; x <= box.right; ++x)
            used = static_cast<std::uint16_t>(used | (1u << (pixels[row + static_cast<std::size_t>(x)] & 15u)));
    }
    if (!shown.empty())
        used = static_cast<std::uint16_t>(used | 1u);  // black where a lit pixel went out
    // P2 = 1: the pixels not drawn keep what the terminal shows.
    out += "\x1bP0;1;0q\"1;1;";
    putNumber(out, screenWidth * scale);
    out += ';';
    putNumber(out, height);
    defineColours(used, out);

    const int firstBand = box.empty() ? 0 : box.top * scale / bandHeight;
    const int endBand = box.empty() ? 0 : (box.bottom * scale + scale - 1) / bandHeight + 1;
    out.append(static_cast<std::size_t>(firstBand), '-');
    for (int b = firstBand; b < endBand; ++b) {
        for (int r = 0; r < bandHeight; ++r) {
            const int y = (b * bandHeight + r) / scale;
            if (b * bandHeight + r < height && y >= box.top && y <= box.bottom)
                addRow(band, pixels, shown, y, box, static_cast<std::uint8_t>(1u << r));
        }
        putBand(band, scale, out);
        out += '-';
    }
    out += "\x1b\\";
}

}  // namespace flyby::terminal
