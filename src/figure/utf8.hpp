// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#pragma once
// UTF-8, decoded and encoded in one place: the key strokes, the text layer,
// the terminal's bytes and the number text all read characters with it.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace flyby::utf8 {

inline constexpr char32_t replacementCharacter = 0xFFFD;

// Bytes of a character that begins with `lead`: 1 for ASCII, 2 to 4 for a
// lead byte, 0 for a byte that cannot begin a character (a continuation
// byte, C0, C1, F5..FF).
int sequenceLength(std::uint8_t lead);

inline bool isContinuation(std::uint8_t byte) { return (byte & 0xC0u) == 0x80u; }

struct Decoded {
    char32_t character = replacementCharacter;
    // Bytes taken: the whole sequence, or as far as a broken one went (at
    // least 1, so a reader always moves on).
    std::size_t length = 0;
    // A complete sequence in its shortest form, not a surrogate.
    bool valid = false;
    // The text ends inside the sequence: more bytes may be on their way.
    bool truncated = false;
};

// The character at text[at]; at must be inside the text.
Decoded decode(std::string_view text, std::size_t at);

// c as UTF-8 into out, which has room for four bytes; gives the length, 0
// for a surrogate or a value beyond U+10FFFF.
std::size_t encode(char32_t c, char* out);

}  // namespace flyby::utf8
