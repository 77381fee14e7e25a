// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
// The index holds each glyph's code point and where its digits begin; the
// digits are decoded at every lookup, cheap enough for text that shows only
// in the error report.

#include "displays/window/unifont.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace flyby::window {

namespace {

// Gives -1 for a character that is no hex digit, which hexRun and glyph use as their test for a
// digit.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// The number of hex digits from `from`, up to `limit`.
std::size_t hexRun(std::string_view text, std::size_t from, std::size_t limit)
{
    std::size_t n = 0;
    while (from + n < text.size() && n < limit && hexValue(text[from + n]) >= 0)
        ++n;
    return n;
}

// A carriage return counts as an end, so files with CRLF line ends are indexed too.
bool atLineEnd(std::string_view text, std::size_t at)
{
    return at == text.size() || text[at] == '\n' || text[at] == '\r';
}

}  // namespace

Unifont::Unifont(std::string hexText) : text_(std::move(hexText))
{
    const std::string_view text = text_;
    std::size_t line = 0;
    while (line < text.size()) {
        std::size_t next = text.find('\n', line);
        // A last line without a newline runs to the end of the text, which also ends the loop.
        next = next == std::string_view::npos ? text.size() : next + 1;

        const std::size_t codeDigits = hexRun(text, line, 8);
        const std::size_t colon = line + codeDigits;
        if (codeDigits >= 1 && codeDigits <= 6 && colon < text.size() && text[colon] == ':') {
            // The limit of 65 is one above the longest glyph, so a longer run gives 65 and is
            // refused.
            const std::size_t digits = hexRun(text, colon + 1, 65);
            if ((digits == 32 || digits == 64) && atLineEnd(text, colon + 1 + digits)) {
                // The digits 0041 give 4 * 16 + 1 = 65, the letter A.
                char32_t code = 0;
                for (std::size_t i = line; i < colon; ++i)
                    code = code * 16 + static_cast<char32_t>(hexValue(text[i]));
                // An offset rather than a pointer: it stays right when the font is moved, as
                // load's callers do, even if the text's storage changes.
                index_.emplace_back(code, static_cast<std::uint32_t>(colon + 1));
            }
        }
        line = next;
    }
    // The file is in code-point order already; a stable sort keeps the first
    // of any repeated code point in front.
    std::stable_sort(index_.begin(), index_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
}

Unifont Unifont::load(const std::string& path, std::string& error)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        error = path + ": " + std::strerror(errno);
        return Unifont(std::string());
    }
    std::string text;
    char buffer[65536];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        text.append(buffer, got);
    // fread gives 0 both at the end and on an error; only ferror tells them apart.
    const bool failed = std::ferror(file) != 0;
    // Kept before fclose, which may change errno.
    const int readError = errno;
    std::fclose(file);
    if (failed) {
        error = path + ": " + std::strerror(readError);
        return Unifont(std::string());
    }
    Unifont font(std::move(text));
    // A readable file without one valid glyph line also counts as a failure. On success error is
    // left untouched.
    if (font.glyphCount() == 0)
        error = path + ": no glyphs in the file";
    return font;
}

bool Unifont::glyph(char32_t character, Glyph& out) const
{
    // Among repeated code points this finds the first, which the stable sort left in front.
    const auto found = std::lower_bound(index_.begin(), index_.end(), character,
                                        [](const auto& entry, char32_t c) { return entry.first < c; });
    if (found == index_.end() || found->first != character)
        return false;
    const char* digits = text_.data() + found->second;
    // An 8x16 glyph has a line end here, or the string's terminating null when it ends the text,
    // and neither is a hex digit.
    const bool wide = hexValue(digits[32]) >= 0;  // 64 digits, checked when indexed
    out.width = wide ? 16 : 8;
    const int perRow = wide ? 4 : 2;
    for (int row = 0; row < 16; ++row) {
        unsigned bits = 0;
        for (int d = 0; d < perRow; ++d)
            bits = bits * 16 + static_cast<unsigned>(hexValue(digits[row * perRow + d]));
        // Narrow rows move to the high byte so the leftmost pixel is bit 15 at both widths: the
        // digits 18 become 0x1800.
        out.rows[static_cast<std::size_t>(row)] = static_cast<std::uint16_t>(wide ? bits : bits << 8);
    }
    return true;
}

}  // namespace flyby::window
