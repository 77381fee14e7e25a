// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#include "figure/utf8.hpp"

#include <gtest/gtest.h>

#include <string>

namespace flyby {
namespace {

// Checks UTF-8 decoding and encoding at the edges where sequences change length or stop being
// legal. One table feeds single sequences to decode, from well-formed ones to those rejected at
// the lead byte, partway through, or only once complete. The other encodes code points on both
// sides of each change of length and passes the bytes back through decode, so the two functions
// must agree.
TEST(Utf8, Decode)
{
    const struct {
        const char* name;
        std::string text;
        char32_t character;
        std::size_t length;
        // Set only when the text ends before the sequence does: E3 81 alone is truncated, while E3
        // 81 followed by A is merely invalid. Both have length 2, which leaves the A to be decoded
        // next.
        bool valid, truncated;
    } cases[] = {
        {"ascii", "A", U'A', 1, true, false},
        {"two bytes", "\xC3\xA9", U'é', 2, true, false},
        {"three bytes", "\xE3\x81\x82", U'あ', 3, true, false},
        {"four bytes", "\xF0\x9F\x98\x80", U'\U0001F600', 4, true, false},
        {"stray continuation", "\x80" "A", utf8::replacementCharacter, 1, false, false},
        {"C0 never leads", "\xC0\x80", utf8::replacementCharacter, 1, false, false},
        {"F5 never leads", "\xF5\x80\x80\x80", utf8::replacementCharacter, 1, false, false},
        {"cut by another lead", "\xE3\x81" "A", utf8::replacementCharacter, 2, false, false},
        {"cut by the end", "\xE3\x81", utf8::replacementCharacter, 2, false, true},
        {"overlong three bytes", "\xE0\x80\xAF", utf8::replacementCharacter, 3, false, false},
        {"surrogate", "\xED\xA0\x80", utf8::replacementCharacter, 3, false, false},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", utf8::replacementCharacter, 4, false, false},
    };
    for (const auto& c : cases) {
        const utf8::Decoded d = utf8::decode(c.text, 0);
        EXPECT_EQ(d.character, c.character) << c.name;
        EXPECT_EQ(d.length, c.length) << c.name;
        EXPECT_EQ(d.valid, c.valid) << c.name;
        EXPECT_EQ(d.truncated, c.truncated) << c.name;
    }
}

TEST(Utf8, EncodeIsTheInverseOfDecode)
{
    const struct {
        char32_t character;
        const char* bytes;
    } cases[] = {{U'A', "A"}, {0x7F, "\x7F"}, {0x80, "\xC2\x80"}, {0x7FF, "\xDF\xBF"}, {0x800, "\xE0\xA0\x80"},
                 {U'\u2800', "\xE2\xA0\x80"}, {0xFFFF, "\xEF\xBF\xBF"}, {0x10000, "\xF0\x90\x80\x80"},
                 {0x10FFFF, "\xF4\x8F\xBF\xBF"}};
    for (const auto& c : cases) {
        // Four bytes hold the longest sequence. The comparison uses the returned length, so no
        // terminator is expected.
        char out[4];
        const std::size_t length = utf8::encode(c.character, out);
        EXPECT_EQ(std::string(out, length), c.bytes) << static_cast<unsigned>(c.character);
        const utf8::Decoded back = utf8::decode(std::string_view(out, length), 0);
        EXPECT_TRUE(back.valid);
        EXPECT_EQ(back.character, c.character);
    }
    // A surrogate and the first value past 0x10FFFF have no encoding, which a length of 0 reports.
    char out[4];
    EXPECT_EQ(utf8::encode(0xD800, out), 0u);
    EXPECT_EQ(utf8::encode(0x110000, out), 0u);
}

}  // namespace
}  // namespace flyby
