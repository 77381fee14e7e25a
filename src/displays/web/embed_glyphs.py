#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2027 The flyby developers
# SPDX-License-Identifier: MIT
"""Writes the C++ table of the Unifont glyphs the program can print.

Usage: embed_glyphs.py OUT.cpp FONT.hex [MORE.hex ...] -- SOURCE...

The characters are printable ASCII, the replacement character, and every
other character inside the string literals of the SOURCE files (the error
messages and the report's texts). Each comes from the first font that has it;
a character no font has fails the build, naming it.
"""

import re
import sys

STRING_LITERAL = re.compile(r'"(?:[^"\\\n]|\\.)*"')
REPLACEMENT = 0xFFFD


def printed_characters(sources):
    wanted = set(range(0x20, 0x7F)) | {REPLACEMENT}
    for path in sources:
        with open(path, encoding="utf-8") as f:
            for literal in STRING_LITERAL.findall(f.read()):
                wanted.update(ord(c) for c in literal[1:-1] if ord(c) > 0x7F)
    return wanted


def read_glyphs(font, wanted, found):
    """Adds to `found` the glyphs of `wanted` characters that `font` has."""
    with open(font, encoding="ascii") as f:
        for line in f:
            code, _, digits = line.strip().partition(":")
            try:
                character = int(code, 16)
            except ValueError:
                continue
            if character in wanted and character not in found and len(digits) in (32, 64):
                found[character] = digits


def rows_of(digits):
    """Sixteen rows, the leftmost pixel in bit 15; width 8 or 16."""
    if len(digits) == 32:
        return 8, [int(digits[i:i + 2], 16) << 8 for i in range(0, 32, 2)]
    return 16, [int(digits[i:i + 4], 16) for i in range(0, 64, 4)]


def main(argv):
    if "--" not in argv or argv.index("--") < 3:
        sys.exit(__doc__)
    split = argv.index("--")
    out, fonts, sources = argv[1], argv[2:split], argv[split + 1:]
    wanted = printed_characters(sources)
    found = {}
    for font in fonts:
        read_glyphs(font, wanted, found)
    missing = sorted(wanted - found.keys())
    if missing:
        sys.exit("embed_glyphs: no glyph in %s for %s" % (", ".join(fonts), " ".join("U+%04X" % c for c in missing)))

    lines = [
        "// Generated at build time by embed_glyphs.py from " + ", ".join(fonts) + ":",
        "// the glyphs of the characters the program can print, in code point order.",
        '#include "displays/web/embedded_font.hpp"',
        "",
        "namespace flyby::web {",
        "",
        "const EmbeddedGlyph embeddedGlyphs[] = {",
    ]
    for character in sorted(found):
        width, rows = rows_of(found[character])
        lines.append("    {0x%04X, %d, {%s}}," % (character, width, ", ".join("0x%04X" % r for r in rows)))
    lines += [
        "};",
        "const std::size_t embeddedGlyphCount = sizeof embeddedGlyphs / sizeof embeddedGlyphs[0];",
        "",
        "}  // namespace flyby::web",
        "",
    ]
    with open(out, "w", encoding="ascii") as f:
        f.write("\n".join(lines))


if __name__ == "__main__":
    main(sys.argv)
