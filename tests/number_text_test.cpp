// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#include "figure/number_text.hpp"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "figure/run_time_error.hpp"

namespace {

using flyby::parseNumberText;
using flyby::scanNumberText;

// Feeds texts to the number reader and compares the value, the error number or the length used
// with tables. Most value tables go through expectValues, which wants an exact match and no
// exception, while the error tables want a RunTimeError with a given number. parseNumberText gives
// the value alone, and scanNumberText also tells where the number ended. Text that is no number,
// such as abc, reads as 0, and leftovers after a number are passed over, but an unfit type mark or
// a bad character code is an error.
struct ValueCase {
    std::string text;
    double value;
};

// Long texts are shown by their start and their size.
std::string shown(const std::string& text)
{
    if (text.size() <= 60)
        return "text \"" + text + "\"";
    return "text \"" + text.substr(0, 60) + "...\" (" + std::to_string(text.size()) + " bytes)";
}

// The match has to be exact to the last bit. Since -0 equals +0 in such a comparison, a zero has
// its sign bit checked as well, which is what tests "-0" and "-0.0E-5".
void expectValues(const std::vector<ValueCase>& cases)
{
    for (const auto& c : cases) {
        SCOPED_TRACE(shown(c.text));
        double got = 0.0;
        // An exception here leaves the helper at once, so the cases after it in the table are not
        // run.
        ASSERT_NO_THROW(got = parseNumberText(c.text));
        EXPECT_EQ(got, c.value);
        if (c.value == 0.0) {
            EXPECT_FALSE(std::signbit(got)) << "zero must be +0";
        }
    }
}

// The number part of command lines as typed: a leading "-" is split off
// before the rest is read, so the texts here are what follows it.
TEST(NumberText, CommandLineValues)
{
    // typed serves as the label of a failure, and text is what gets parsed. So "   -200" is parsed
    // as 200, while "--5" still has its second minus and gives -5. With a tab in front, the minus
    // is not split off and stays in the text.
    struct Case {
        const char* typed;
        std::string text;
        double value;
    };
    // A comma ends the number but a blank does not, so 1,000 is 1 and 1 000 is 1000. An E without
    // digits makes the whole number 0, not 12.
    const Case cases[] = {
        {"(none)", "", 0},
        {"-", "", 0},
        {"   -200", "200", 200},
        {"- 200", " 200", 200},
        {"--5", "-5", -5},
        {"+5", "+5", 5},
        {"5-", "5-", 5},
        {"\t-5", "\t-5", -5},
        {"abc", "abc", 0},
        {"1e3", "1e3", 1000},
        {"1D3", "1D3", 1000},
        {"12E", "12E", 0},
        {"2.5", "2.5", 2.5},
        {"1,000", "1,000", 1},
        {"1 000", "1 000", 1000},
        {"&H10", "&H10", 16},
        {"&HFFFF", "&HFFFF", -1},
        {"&HFFFF&", "&HFFFF&", 65535},
        {"&17", "&17", 15},
        {"&H", "&H", 0},
        {"1E-400", "1E-400", 0},
        {"5%", "5%", 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("command line \"") + c.typed + "\"");
        EXPECT_EQ(parseNumberText(c.text), c.value);
    }
}

TEST(NumberText, DecimalForms)
{
    // Blanks are passed over even inside the exponent, so "1E2 5" is 1E25. A second point ends the
    // number, and so does a point in the exponent: "1E5.3" is 1E5. Too small a result is a plain
    // 0, however long the negative exponent.
    expectValues({
        {"0.1", 0.1},
        {".5", 0.5},
        {"5.", 5},
        {"-.5E1", -5},
        {"1.2.3", 1.2},
        {"1 . 5", 1.5},
        {"  +  7", 7},
        {"\r5", 5},
        {"\n\t 42", 42},
        {"1 e 3", 1000},
        {"1E - 3", 0.001},
        {"2d+2", 200},
        {"1E5.3", 100000},
        {"1E2 5", 1e25},
        {"12E+", 0},
        {"12E-x", 0},
        {"- -5", 0},
        {"-0", 0},
        {"-0.0E-5", 0},
        {"007", 7},
        {"1.5#", 1.5},
        {"1.5!", 1.5},
        {"-32768%", -32768},
        {"32767 %", 32767},
        {"-2147483648&", -2147483648.0},
        {"1E2#", 100},
        {"0E400", 0},
        {"0.0E401", 0},
        {"10E-401", 0},
        {"1E-99999999999999999999999999", 0},
        {"0E-99999999999999999999999999", 0},
    });
}

TEST(NumberText, FullWidthAndCase)
{
    // Full-width signs, digits, points and letters read like their ASCII forms, in either case. A
    // character cut off after two of its three bytes gives 0, not an error.
    expectValues({
        {"１２３", 123},
        {"－１．５Ｅ２", -150},
        {"１ｅ２", 100},
        {"＆Ｈ１Ｆ", 31},
        {"&hffff", -1},
        {"＆ｈ１ｆ", 31},
        {"&o17", 15},
        {"１，２", 1},     // the full-width comma cannot belong to a number
        {"１２＂３", 12},  // nor can the full-width quotation mark
        {"12　3", 12},     // the ideographic space is no blank
        {"1é", 1},
        {"\xEF\xBC", 0},  // a cut-off character
    });
}

TEST(NumberText, PrefixedIntegers)
{
    // A value up to 65535 is taken as a signed 16-bit number: &H8000 is 32768 - 65536 = -32768.
    // The value decides, not the count of digits, as &H000000010 shows. Larger values stay
    // positive up to 4294967295, and beyond that the result is 0. A minus after the prefix or a
    // closing & prevents the wrap, so &H-FFFF is -65535 and &H8000& is 32768. Octal stops at the
    // first digit that does not fit: &178 is octal 17, which is 15.
    expectValues({
        {"&H8000", -32768},
        {"&H7FFF", 32767},
        {"&H10000", 65536},
        {"&HFFFFFFFF", 4294967295.0},
        {"&H100000000", 0},
        {"&H-10", -16},
        {"&H-FFFF", -65535},
        {"&H+FFFF", -1},
        {"&H000000010", 16},
        {"&O177777", -1},
        {"&O37777777777", 4294967295.0},
        {"&O40000000000", 0},
        {"&-17", -15},
        {"&8", 0},
        {"&178", 15},
        {"&", 0},
        {"&H 10", 0},
        {"& 17", 0},
        {"&HFFFF%", -1},
        {"&H8000&", 32768},
        {"&HG", 0},
        {"  &H10", 16},
        {"\r&H10", 0},  // a carriage return is no leading blank, so this is no prefix
    });
}

TEST(NumberText, CharacterCodes)
{
    // Both forms give 256 + 94 * row + cell, counted from 0. &J has row and cell as hexadecimal
    // bytes from 21: &J3021 is row 0x30 - 0x21 = 15, so 256 + 1410 = 1666. &K has them as decimal
    // pairs from 01, so &K1601 is the same character. Four digits are read, and the 5 in &K01015
    // is left over.
    expectValues({
        {"&J2121", 256},
        {"&J2122", 257},
        {"&J2221", 350},
        {"&J3021", 1666},
        {"&K1601", 1666},
        {"&K0101", 256},
        {"&j7e7e", 9091},
        {"&K9494", 9091},
        {"&K01015", 256},
        {"&J2121%", 256},
    });
}

TEST(NumberText, NearestDouble)
{
    // Above 2^53 = 9007199254740992 the doubles are 2 apart, which makes the odd numbers ties. At
    // the small end, rounding comes before the cut to zero: 2.2250738585072012E-308 is below
    // DBL_MIN but rounds up to it and stays, while the text ending in 11 rounds to a subnormal and
    // becomes 0.
    expectValues({
        {"9007199254740993", 9007199254740992.0},  // halfway: to even
        {"9007199254740995", 9007199254740996.0},
        {"9223372036854775807", 9223372036854775808.0},
        {"1.7976931348623157E308", DBL_MAX},
        {"2.2250738585072014E-308", DBL_MIN},
        {"2.2250738585072012E-308", DBL_MIN},
        {"2.2250738585072011E-308", 0},  // the largest subnormal
        {"4.9E-324", 0},
        {"1E-310", 0},
    });

    // 19 significant digits with the point anywhere, over most of the range.
    std::mt19937_64 random(20240611);
    std::uniform_int_distribution<long long> mantissa(1'000'000'000'000'000'000LL,
                                                      9'223'372'036'854'775'807LL);
    std::uniform_int_distribution<int> pointAt(0, 19);
    // Keeps the values between about 1E-281 and 9.3E298, clear of overflow and of the subnormals,
    // where strtod would not give the 0 expected here.
    std::uniform_int_distribution<int> exponent(-280, 280);
    for (int i = 0; i < 2000; ++i) {
        std::string digits = std::to_string(mantissa(random));
        digits.insert(static_cast<std::size_t>(pointAt(random)), ".");
        const std::string text = digits + "E" + std::to_string(exponent(random));
        SCOPED_TRACE(text);
        // strtod takes its decimal point from the locale, so this relies on the C locale a program
        // starts in.
        ASSERT_EQ(parseNumberText(text), std::strtod(text.c_str(), nullptr));
    }
}

TEST(NumberText, VeryLongDigitStrings)
{
    const std::string zeros(5000, '0');
    // 1 + 2^-53, exactly halfway between 1 and the next double.
    const std::string halfway = "1.00000000000000011102230246251565404236316680908203125";
    // Digits far beyond the precision of a double still count. The halfway text followed by 5000
    // zeros is still a tie and goes to 1, but one more 1 at the very end lifts it to the next
    // double. A long exponent is no error when the digits balance it, as in 1 with 5000 zeros and
    // E-5000.
    expectValues({
        {"1" + zeros + "E-5000", 1},
        {"0." + zeros + "1E5001", 1},
        {zeros + "25E-1", 2.5},
        {"0." + zeros + "1", 0},
        {halfway, 1},
        {halfway + zeros, 1},
        {halfway + zeros + "1", std::nextafter(1.0, 2.0)},
    });
}

struct ErrorCase {
    std::string text;
    int number;
};

// A % or & wants a whole number written without point or exponent, so "10.%" and "1E2%" fail
// although their values would fit. Overflow is found before the mark is judged: "1E309%" is an
// overflow. Character codes need four digits with both halves in range, 21 to 7E for &J and 01 to
// 94 for &K.
TEST(NumberText, RunTimeErrors)
{
    const std::string zeros(400, '0');
    // Even a zero can overflow by its exponent, from which the digits after the point are taken
    // off first. 0.0E401 in DecimalForms comes to 401 - 1 = 400 and passes, while 0.0E402 and
    // 0E401 both come to 401 and fail.
    const ErrorCase cases[] = {
        {"1E309", flyby::errors::overflow},
        {"-1E309", flyby::errors::overflow},
        {"0E401", flyby::errors::overflow},
        {"0.0E402", flyby::errors::overflow},
        {"1.8E308", flyby::errors::overflow},
        {"1" + zeros, flyby::errors::overflow},
        {"1E99999999999999999999999999", flyby::errors::overflow},
        {"1E309%", flyby::errors::overflow},
        {"40000%", flyby::errors::typeMismatch},
        {"1.5%", flyby::errors::typeMismatch},
        {"-32769%", flyby::errors::typeMismatch},
        {"1E2%", flyby::errors::typeMismatch},
        {"10.%", flyby::errors::typeMismatch},
        {"12E &", flyby::errors::typeMismatch},
        {"2147483648&", flyby::errors::typeMismatch},
        {"&H10000%", flyby::errors::typeMismatch},
        {"&HFFFFFFFF&", flyby::errors::typeMismatch},
        {"&J", flyby::errors::syntax},
        {"&J212", flyby::errors::syntax},
        {"&J21G1", flyby::errors::syntax},
        {"&J-2121", flyby::errors::syntax},
        {"&J2020", flyby::errors::syntax},
        {"&J217F", flyby::errors::syntax},
        {"&J21 21", flyby::errors::syntax},
        {"&J21,21", flyby::errors::syntax},
        {"&K0001", flyby::errors::syntax},
        {"&K9501", flyby::errors::syntax},
        {"&K01A1", flyby::errors::syntax},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(shown(c.text));
        try {
            const double v = parseNumberText(c.text);
            ADD_FAILURE() << "no error, value " << v;
        } catch (const flyby::RunTimeError& e) {
            EXPECT_EQ(e.number(), c.number);
        }
    }
}

TEST(NumberText, ErrorMessages)
{
    const ErrorCase cases[] = {
        {"1E309", flyby::errors::overflow},
        {"1.5%", flyby::errors::typeMismatch},
        {"&K0000", flyby::errors::syntax},
    };
    // Matched to the cases by index, so both arrays need the same order and length.
    const char* const messages[] = {
        "計算結果がオーバーフローしました(ERR=6)",
        "変数,式の型が一致しません(ERR=13)",
        "構文に誤りがあります(ERR=2)",
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].text);
        try {
            parseNumberText(cases[i].text);
            ADD_FAILURE() << "no error";
        } catch (const flyby::RunTimeError& e) {
            EXPECT_EQ(e.number(), cases[i].number);
            EXPECT_STREQ(e.what(), messages[i]);
        }
    }
}

// Where the number ends: after its last character or its type mark, never
// over blanks that follow it.
TEST(NumberText, Length)
{
    struct Case {
        std::string text;
        double value;
        std::size_t length;
    };
    // Lengths are in bytes, so １２ takes 6. A blank before a type mark counts once the mark is
    // taken: "5 %" is 3 long but "12 ," only 2. After a prefixed number the mark has to follow
    // directly, so "&H10 &" ends at 4. Leading blanks count even where no number follows, and an
    // unfinished exponent is used up although the value is 0.
    const Case cases[] = {
        {" -95", -95, 4},
        {"12 ,", 12, 2},
        {"12  ", 12, 2},
        {"5%", 5, 2},
        {"5 %", 5, 3},
        {"  12  # x", 12, 7},
        {"1 000", 1000, 5},
        {"1,2", 1, 1},
        {"5-", 5, 1},
        {"1.2.3", 1.2, 3},
        {"12E5x", 1.2e6, 4},
        {"12E", 0, 3},
        {"abc", 0, 0},
        {"  abc", 0, 2},
        {"", 0, 0},
        {"１２", 12, 6},
        {"１２％", 12, 9},
        {"&H10", 16, 4},
        {"&H10 ", 16, 4},
        {"&H10&", 16, 5},
        {"&H10 &", 16, 4},
        {"&H1G", 1, 3},
        {"&", 0, 1},
        {"&8", 0, 1},
        {"&J2121%", 256, 7},
        {"&K01015", 256, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("text \"" + c.text + "\"");
        const auto r = scanNumberText(c.text);
        EXPECT_EQ(r.value, c.value);
        EXPECT_EQ(r.length, c.length);
    }
}

}  // namespace
