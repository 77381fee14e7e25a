// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#pragma once
// The text layer drawn over a picture in memory: each character's glyph in
// one colour, the cursor as an underline. Device-free: any display whose
// picture is 640x400 pixels of 32 bits, or of colour numbers, draws its
// text with it, whatever its pixel format and wherever its glyphs come
// from.

#include <array>
#include <cstdint>
#include <span>

#include "platform/text_layer.hpp"

namespace flyby {

// One glyph of the 8x16 cell grid: half width (8) or full width (16).
struct Glyph {
    int width = 0;                         // 8 or 16
    std::array<std::uint16_t, 16> rows{};  // bit 15 is the leftmost pixel
};

// Where the glyphs come from: a font read at run time, or glyphs built in.
class GlyphSource {
public:
    virtual ~GlyphSource() = default;
    // False when there is no glyph for the character.
    virtual bool glyph(char32_t character, Glyph& out) const = 0;
};

// Whether the text layer puts anything on the picture.
bool textVisible(const TextLayer& text);

// Draws the text layer's characters (and the cursor when shown) in `colour`,
// a pixel value of the picture's format, over `pixels` (640x400, row by
// row); pixels a glyph leaves clear keep what is there. Characters without a
// glyph show the replacement character's, if there is one.
void drawText(const TextLayer& text, const GlyphSource& glyphs, std::uint32_t colour, std::span<std::uint32_t> pixels);
// The same over a picture of colour numbers, in colour number `colour`.
void drawText(const TextLayer& text, const GlyphSource& glyphs, std::uint8_t colour, std::span<std::uint8_t> pixels);

}  // namespace flyby
