// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#pragma once
// The PC-9801 graphics screen as an in-memory surface: a 640x400 indexed
// framebuffer with the old display's palette, its two clears and its clipped
// line, with the text layer (text_layer.hpp) lying over it. Displays read
// it; only the program writes it.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/text_layer.hpp"

namespace flyby {

inline constexpr int screenWidth = 640;
inline constexpr int screenHeight = 400;

// A colour of the palette, each component on the old 0..15 intensity scale.
struct PaletteColour {
    std::uint8_t red, green, blue;
};

// 0..15 intensities spread over 0..255 (15 -> 255, 7 -> 119, 10 -> 170).
constexpr std::uint8_t intensityTo8Bit(std::uint8_t intensity) { return static_cast<std::uint8_t>(intensity * 17); }

inline constexpr std::array<PaletteColour, 16> defaultPalette = {{
    {0, 0, 0},    {0, 0, 15},  {0, 15, 0},  {0, 15, 15}, {15, 0, 0},  {15, 0, 15},
    {15, 15, 0},  {15, 15, 15}, {7, 7, 7},  {0, 0, 10},  {0, 10, 0},  {0, 10, 10},
    {10, 0, 0},   {10, 0, 10}, {10, 10, 0}, {10, 10, 10},
}};

// A palette colour in 8-bit components.
struct Rgb8 {
    std::uint8_t red, green, blue;
    friend bool operator==(const Rgb8&, const Rgb8&) = default;
};

// The palette as every display shows it: the one conversion to 8 bits.
inline constexpr std::array<Rgb8, 16> rgbPalette = [] {
    std::array<Rgb8, 16> rgb{};
    for (std::size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = {intensityTo8Bit(defaultPalette[i].red), intensityTo8Bit(defaultPalette[i].green),
                  intensityTo8Bit(defaultPalette[i].blue)};
    return rgb;
}();

// A pixel rectangle, corners inclusive; empty when right < left.
struct PixelBox {
    int left = 0, top = 0, right = -1, bottom = -1;
    bool empty() const { return right < left || bottom < top; }
    // Inline: the displays widen boxes for every row they look at.
    void include(int x, int y)
    {
        if (empty()) {
            left = right = x;
            top = bottom = y;
            return;
        }
        left = x < left ? x : left;
        right = x > right ? x : right;
        top = y < top ? y : top;
        bottom = y > bottom ? y : bottom;
    }
    void include(const PixelBox& other)
    {
        if (other.empty())
            return;
        include(other.left, other.top);
        include(other.right, other.bottom);
    }
    friend bool operator==(const PixelBox&, const PixelBox&) = default;
};

inline constexpr PixelBox wholeScreen{0, 0, screenWidth - 1, screenHeight - 1};

// Columns `left` to `right` of a row, inclusive; empty when right < left.
struct LitColumns {
    std::int16_t left = screenWidth, right = -1;
    bool empty() const { return right < left; }
    friend bool operator==(const LitColumns&, const LitColumns&) = default;
};

// The part of a box that lies on the screen; empty when none does.
PixelBox clippedToScreen(const PixelBox& box);

class GraphicsScreen {
public:
    explicit GraphicsScreen(bool sixteenColourMode = true, int textRows = 25);

    bool sixteenColourMode() const { return sixteenColourMode_; }

    // Blanks the whole text layer and the graphics; cursor home, hidden.
    void clearScreen();
    // Blanks the graphics and the function-key row; cursor home, hidden.
    void clearGraphics();
    // A solid one-pixel line between the rounded, clipped endpoints, both
    // included. Colours are taken modulo 8 in 8-colour mode.
    void drawLine(float x1, float y1, float x2, float y2, std::int16_t colour);

    std::uint8_t pixel(int x, int y) const { return pixels_[static_cast<std::size_t>(y * screenWidth + x)]; }
    std::span<const std::uint8_t> pixels() const { return pixels_; }

    // Pixels that may be lit: everything drawn since the last clear.
    const PixelBox& litBox() const { return litBox_; }
    // The same row by row: from the first to the last column of each row
    // drawn since the last clear (the rows outside litBox() are empty), so
    // that a display compares and the next clear blanks only those.
    std::span<const LitColumns, screenHeight> litRows() const { return litRows_; }

    TextLayer& text() { return text_; }
    const TextLayer& text() const { return text_; }

private:
    void fillBlack();
    void plotLine(int x1, int y1, int x2, int y2, std::uint8_t colour);

    std::array<std::uint8_t, screenWidth * screenHeight> pixels_{};
    PixelBox litBox_{};
    std::array<LitColumns, screenHeight> litRows_{};
    bool sixteenColourMode_;
    TextLayer text_;
};

}  // namespace flyby
