// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
// The quoting rule for messages: a value from outside shows on one line,
// as given, and can neither move the cursor nor retitle the terminal.

#include <gtest/gtest.h>

#include <string>

#include "system/quoting.hpp"

namespace flyby {
namespace {

// No byte that a terminal takes as a control: C0, DEL, a lone C1 byte, or
// a C1 control written as UTF-8 (C2 80..C2 9F).
bool holdsNoControl(const std::string& text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 || byte == 0x7F)
            return false;
        if (byte == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) <= 0x9F)
            return false;
    }
    return true;
}

TEST(Quoting, ShowsTheValueEscaped)
{
    const std::pair<std::string, std::string> cases[] = {
        {"plain", "'plain'"},
        {"two\nlines", "'two\\nlines'"},
        {"tab\tand\rreturn", "'tab\\tand\\rreturn'"},
        {"it's a \\", "'it\\'s a \\\\'"},
        {"\x1b]0;title\x07", "'\\x1B]0;title\\x07'"},
        {"\x7f", "'\\x7F'"},
        {"日本 é", "'日本 é'"},
        {"\xff\xfe", "'\\xFF\\xFE'"},
        {"\x9b" "2J", "'\\x9B2J'"},                      // a lone C1 byte: no UTF-8
        {"\xc2\x9b" "2J", "'\\u009B2J'"},                // CSI written as UTF-8
        {"\xc2\x9d" "0;t\xc2\x9c", "'\\u009D0;t\\u009C'"},  // OSC ... ST
        {"\xc2\x85", "'\\u0085'"},                       // NEL, a line break
        {"\xc2\x80", "'\\u0080'"},
        {"\xc2\xa0", "'\xc2\xa0'"},                      // U+00A0 is no control
    };
    for (const auto& [value, shown] : cases) {
        EXPECT_EQ(flyby::quoted(value), shown) << value;
        EXPECT_TRUE(holdsNoControl(flyby::quoted(value))) << value;
    }
}

TEST(Quoting, NoByteAndNoTwoBytesMakeAControl)
{
    for (int first = 0; first < 256; ++first) {
        for (int second = 0; second < 256; ++second) {
            const std::string value{static_cast<char>(first), static_cast<char>(second)};
            ASSERT_TRUE(holdsNoControl(flyby::quoted(value))) << first << " " << second;
            ASSERT_TRUE(holdsNoControl(printable(value))) << first << " " << second;
        }
    }
}

// A message holding quoted values, or a library's message made from what
// it was given, goes through printable(): quoted values come through it
// unchanged, and what a library copied raw is escaped by the same rule.
TEST(Quoting, APrintableMessageKeepsItsQuotedValues)
{
    const std::string message = "cannot create " + flyby::quoted("a'b\\c\x1b[2J\xc2\x9b") + ": No such file or directory";
    EXPECT_EQ(printable(message), message);
    EXPECT_EQ(printable("The following argument was not expected: \x1b]0;x\x07 \xc2\x9b" "2J C:\\dir 'it'"),
              "The following argument was not expected: \\x1B]0;x\\x07 \\u009B2J C:\\dir 'it'");
}

}  // namespace
}  // namespace flyby
