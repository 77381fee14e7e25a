// The picture is converted a box at a time, so the cost of a frame follows
// what changed; glyphs are decoded from the font as they are drawn.

#include "platform/window/window_picture.hpp"

#include <algorithm>
#include <cstring>

#include "platform/window/unifont.hpp"

namespace flyby::window {

namespace {

// Turns a screen of colour indices into 32-bit ARGB pixels and lays text over them. One step
// narrows a box to the pixels that changed and brings the shown copy up to date, another maps a
// box through the palette, and the last draws glyphs on top. Buffers are addressed as whole
// screens, row after row, screenWidth apart. Conversion overwrites its whole box, so text there
// has to be drawn again afterwards.
constexpr int cellWidth = 8;
constexpr int cellHeight = 16;

// Writes only the set bits, so the picture shows through the rest. Clipping covers the right and
// bottom edges alone; left and top must not be negative.
void drawGlyph(const Glyph& glyph, int left, int top, std::uint32_t colour, std::span<std::uint32_t> argb)
{
    const int width = std::min(glyph.width, screenWidth - left);
    for (int row = 0; row < cellHeight && top + row < screenHeight; ++row) {
        const unsigned bits = glyph.rows[static_cast<std::size_t>(row)];
        std::uint32_t* line = argb.data() + static_cast<std::size_t>((top + row) * screenWidth + left);
        for (int x = 0; x < width; ++x)
            if ((bits >> (15 - x)) & 1u)
                line[x] = colour;
    }
}

}  // namespace

ArgbPalette argbPalette()
{
    ArgbPalette palette{};
    for (std::size_t i = 0; i < palette.size(); ++i) {
        const Rgb8& c = rgbPalette[i];
        // Alpha is always opaque: red 0x12, green 0x34, blue 0x56 give 0xFF123456.
        palette[i] = 0xFF000000u | std::uint32_t{c.red} << 16 | std::uint32_t{c.green} << 8 | c.blue;
    }
    return palette;
}

void convertPixels(std::span<const std::uint8_t> indexed, const PixelBox& box, const ArgbPalette& palette,
                   std::span<std::uint32_t> argb)
{
    const PixelBox cut = clippedToScreen(box);
    for (int y = cut.top; y <= cut.bottom; ++y) {
        const auto start = static_cast<std::size_t>(y * screenWidth);
        // The mask keeps the index within sixteen colours: 0x1F picks entry 15.
        for (int x = cut.left; x <= cut.right; ++x)
            argb[start + static_cast<std::size_t>(x)] = palette[indexed[start + static_cast<std::size_t>(x)] & 15u];
    }
}

// Copies each changed span into `shown` as it goes, so a repeat call with the same `now` returns
// an empty box. The result encloses all differences and may include equal pixels.
PixelBox differingBox(std::span<const std::uint8_t> now, std::span<std::uint8_t> shown, const PixelBox& box)
{
    const PixelBox cut = clippedToScreen(box);
    PixelBox differing;
    if (cut.empty())
        return differing;
    const auto width = static_cast<std::size_t>(cut.right - cut.left + 1);
    for (int y = cut.top; y <= cut.bottom; ++y) {
        const auto start = static_cast<std::size_t>(y * screenWidth + cut.left);
        const std::uint8_t* a = now.data() + start;
        std::uint8_t* b = shown.data() + start;
        if (std::memcmp(a, b, width) == 0)
            continue;
        std::size_t left = 0;
        // Neither scan needs a bound: memcmp has just proved that a differing byte exists in this
        // row.
        while (a[left] == b[left])
            ++left;
        std::size_t right = width - 1;
        while (a[right] == b[right])
            --right;
        std::memcpy(b + left, a + left, right - left + 1);
        differing.include(cut.left + static_cast<int>(left), y);
        differing.include(cut.left + static_cast<int>(right), y);
    }
    return differing;
}

bool textVisible(const TextLayer& text) { return text.cursorShown() || !text.blank(); }

void drawText(const TextLayer& text, const Unifont& font, std::uint32_t colour, std::span<std::uint32_t> argb)
{
    Glyph replacement;
    const bool hasReplacement = font.glyph(U'\uFFFD', replacement);
    for (int row = 0; row < text.rows(); ++row) {
        if (text.rowBlank(row))
            continue;
        for (int column = 0; column < TextLayer::columns; ++column) {
            const char32_t c = text.cell(row, column);
            // Skipped before the font lookup, so a continuation cell never gets the replacement
            // glyph.
            if (c == U' ' || c == TextLayer::continuationCell)
                continue;
            Glyph glyph;
            if (!font.glyph(c, glyph)) {
                if (!hasReplacement)
                    continue;
                glyph = replacement;
            }
            drawGlyph(glyph, column * cellWidth, row * cellHeight, colour, argb);
        }
    }
    if (text.cursorShown() && text.cursorRow() < text.rows() && text.cursorColumn() < TextLayer::columns) {
        // An underline cursor in the cell's two bottom rows.
        Glyph cursor;
        cursor.width = cellWidth;
        // 0xFF00 sets bits 15 to 8, which are x 0 to 7.
        cursor.rows[14] = cursor.rows[15] = 0xFF00;
        drawGlyph(cursor, text.cursorColumn() * cellWidth, text.cursorRow() * cellHeight, colour, argb);
    }
}

}  // namespace flyby::window
