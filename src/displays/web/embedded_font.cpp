// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#include "displays/web/embedded_font.hpp"

#include <algorithm>

namespace flyby::web {

// Binary search over the sorted table; on a miss `out` is left untouched.
bool EmbeddedFont::glyph(char32_t character, Glyph& out) const
{
    const EmbeddedGlyph* end = embeddedGlyphs + embeddedGlyphCount;
    const EmbeddedGlyph* found = std::lower_bound(
        embeddedGlyphs, end, character, [](const EmbeddedGlyph& g, char32_t c) { return g.character < c; });
    // lower_bound gives the first entry not below the character, so one missing from the table
    // lands on the next entry or on `end`.
    if (found == end || found->character != character)
        return false;
    out.width = found->width;
    std::copy(std::begin(found->rows), std::end(found->rows), out.rows.begin());
    return true;
}

}  // namespace flyby::web
