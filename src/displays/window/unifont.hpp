// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#pragma once
// GNU Unifont glyphs from its .hex format: one glyph a line, the code point
// in hex, a colon, then 32 hex digits (8x16 pixels) or 64 (16x16), row by
// row, the leftmost pixel in the highest bit. The text is kept as it is and
// indexed once; a glyph is decoded when it is drawn. Only 8x16 and 16x16
// glyphs (no combining, no other sizes); the whole file stays in memory,
// about 4 MB for the Debian package's unifont_jp.hex. Standard C++ only;
// the text layer is drawn with it by platform/text_picture.hpp.

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/text_picture.hpp"

namespace flyby::window {

using flyby::Glyph;

class Unifont final : public GlyphSource {
public:
    // Lines that are not glyphs are skipped.
    explicit Unifont(std::string hexText);

    // Reads a .hex file; on failure `error` says why and the font is empty.
    static Unifont load(const std::string& path, std::string& error);

    std::size_t glyphCount() const { return index_.size(); }
    // False when the font has no glyph for the character.
    bool glyph(char32_t character, Glyph& out) const override;

private:
    std::string text_;
    std::vector<std::pair<char32_t, std::uint32_t>> index_;  // code point, offset of its digits
};

}  // namespace flyby::window
