// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#include "platform/text_picture.hpp"

#include <algorithm>

#include "figure/utf8.hpp"
#include "platform/graphics_screen.hpp"

namespace flyby {

namespace {

constexpr int cellWidth = 8;
constexpr int cellHeight = 16;

// Clips at the right and bottom edges only, so `left` and `top` must not be negative, and `pixels`
// must hold the whole screen, since nothing checks its size.
template <typename Pixel>
void drawGlyph(const Glyph& glyph, int left, int top, Pixel colour, std::span<Pixel> pixels)
{
    // At column 79 `left` is 632, so a 16-pixel glyph is cut to 8; unclipped, it would run on into
    // the start of the next pixel line.
    const int width = std::min(glyph.width, screenWidth - left);
    for (int row = 0; row < cellHeight && top + row < screenHeight; ++row) {
        const unsigned bits = glyph.rows[static_cast<std::size_t>(row)];
        Pixel* line = pixels.data() + static_cast<std::size_t>((top + row) * screenWidth + left);
        for (int x = 0; x < width; ++x)
            if ((bits >> (15 - x)) & 1u)
                line[x] = colour;
    }
}

template <typename Pixel>
void drawTextIn(const TextLayer& text, const GlyphSource& glyphs, Pixel colour, std::span<Pixel> pixels)
{
    Glyph replacement;
    // Looked up once per draw, not again for each character the source lacks.
    const bool hasReplacement = glyphs.glyph(utf8::replacementCharacter, replacement);
    for (int row = 0; row < text.rows(); ++row) {
        if (text.rowBlank(row))
            continue;
        for (int column = 0; column < TextLayer::columns; ++column) {
            const char32_t c = text.cell(row, column);
            // A full-width glyph drawn from its first cell already covers the continuation cell,
            // which holds a marker and no character.
            if (c == U' ' || c == TextLayer::continuationCell)
                continue;
            Glyph glyph;
            if (!glyphs.glyph(c, glyph)) {
                if (!hasReplacement)
                    continue;
                glyph = replacement;
            }
            drawGlyph(glyph, column * cellWidth, row * cellHeight, colour, pixels);
        }
    }
    if (text.cursorShown() && text.cursorRow() < text.rows() && text.cursorColumn() < TextLayer::columns) {
        // An underline cursor in the cell's two bottom rows.
        Glyph cursor;
        cursor.width = cellWidth;
        cursor.rows[14] = cursor.rows[15] = 0xFF00;
        drawGlyph(cursor, text.cursorColumn() * cellWidth, text.cursorRow() * cellHeight, colour, pixels);
    }
}

}  // namespace

// A shown cursor counts even when every cell is blank.
bool textVisible(const TextLayer& text) { return text.cursorShown() || !text.blank(); }

void drawText(const TextLayer& text, const GlyphSource& glyphs, std::uint32_t colour, std::span<std::uint32_t> pixels)
{
    drawTextIn(text, glyphs, colour, pixels);
}

void drawText(const TextLayer& text, const GlyphSource& glyphs, std::uint8_t colour, std::span<std::uint8_t> pixels)
{
    drawTextIn(text, glyphs, colour, pixels);
}

}  // namespace flyby
