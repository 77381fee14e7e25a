// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#include "figure/utf8.hpp"

namespace flyby::utf8 {

int sequenceLength(std::uint8_t lead)
{
    if (lead < 0x80)
        return 1;
    // C0 and C1 are left out because they could only start overlong forms of ASCII.
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    // F5 and above would encode values past U+10FFFF.
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

Decoded decode(std::string_view text, std::size_t at)
{
    const auto lead = static_cast<std::uint8_t>(text[at]);
    const int length = sequenceLength(lead);
    if (length == 1)
        return {lead, 1, true, false};
    if (length == 0)
        return {replacementCharacter, 1, false, false};

    // Indexed by sequence length; masks off the length marker and keeps the lead's payload. E3 81
    // 82 starts as 3, becomes 0xC1, then 0x3042.
    static constexpr std::uint8_t leadBits[] = {0, 0, 0x1F, 0x0F, 0x07};
    char32_t c = lead & leadBits[length];
    std::size_t taken = 1;
    for (; taken < static_cast<std::size_t>(length); ++taken) {
        if (at + taken >= text.size())
            return {replacementCharacter, taken, false, true};
        const auto next = static_cast<std::uint8_t>(text[at + taken]);
        // The offending byte is not counted in the length, so the next decode starts on it: E3 41
        // gives a replacement of length 1, then 'A'.
        if (!isContinuation(next))
            return {replacementCharacter, taken, false, false};
        c = (c << 6) | (next & 0x3Fu);
    }
    // The smallest value that needs each length. E0 80 80 has a sound shape but yields 0, below
    // 0x800, so all three bytes become one replacement character.
    static constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    const bool valid = c >= smallest[length] && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
    return {valid ? c : replacementCharacter, taken, valid, false};
}

std::size_t encode(char32_t c, char* out)
{
    auto byte = [](char32_t bits) { return static_cast<char>(static_cast<std::uint8_t>(bits)); };
    if (c < 0x80) {
        out[0] = byte(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = byte(0xC0 | (c >> 6));
        out[1] = byte(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        // Surrogates fall inside the three-byte range, so they must be refused here, before
        // anything is written to out.
        if (c >= 0xD800 && c <= 0xDFFF)
            return 0;
        out[0] = byte(0xE0 | (c >> 12));
        out[1] = byte(0x80 | ((c >> 6) & 0x3F));
        out[2] = byte(0x80 | (c & 0x3F));
        return 3;
    }
    if (c < 0x110000) {
        out[0] = byte(0xF0 | (c >> 18));
        out[1] = byte(0x80 | ((c >> 12) & 0x3F));
        out[2] = byte(0x80 | ((c >> 6) & 0x3F));
        out[3] = byte(0x80 | (c & 0x3F));
        return 4;
    }
    return 0;
}

}  // namespace flyby::utf8
