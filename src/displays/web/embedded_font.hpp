// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#pragma once
// The browser's glyphs: the Unifont glyphs of every character the program can
// print, taken from the installed font when the page is built
// (embed_glyphs.py), so the page loads no font.

#include <cstddef>
#include <cstdint>

#include "platform/text_picture.hpp"

namespace flyby::web {

struct EmbeddedGlyph {
    char32_t character;
    std::uint8_t width;
    std::uint16_t rows[16];
};

// Sorted by character; generated.
extern const EmbeddedGlyph embeddedGlyphs[];
extern const std::size_t embeddedGlyphCount;

class EmbeddedFont final : public GlyphSource {
public:
    bool glyph(char32_t character, Glyph& out) const override;
};

}  // namespace flyby::web
