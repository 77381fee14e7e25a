// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/graphics_screen.hpp"
#include "displays/window/unifont.hpp"
#include "displays/window/window_picture.hpp"

namespace flyby::window {
namespace {

// Checks how the window's picture is made, from font file to pixels. Unifont reads glyphs out of
// hex lines, drawText puts a TextLayer's cells and cursor over a pixel buffer, copyRuns moves
// changed boxes of colour numbers, and argbPalette turns those numbers into colours. Most drawing
// tests fill the buffer with a sentinel first, so that a pixel still holding it was not written.
// Expected pixels are worked out from the font's own glyph rows and compared with what was lit.
constexpr std::uint32_t sentinel = 0x12345678u;
constexpr std::uint32_t white = 0xFFFFFFFFu;

// 'A', a full-width 日, the replacement character, and lines that are no glyphs.
const char* const fixture =
    "# a comment line\n"
    "0041:0000000018242442427E424242420000\n"
    "65E5:00001FF81008100810081FF8100810081008100810081FF81008000000000000\r\n"
    "0042:1234\n"              // too short
    "0043:0000000018242442427E42424242000000\n"  // 34 digits
    "zz44:0000000018242442427E424242420000\n"
    "FFFD:FFFF8001800180018001800180018001\n"  // no final line break
    ;

// Only the lines for 0041, 65E5 and FFFD count. A glyph needs exactly 32 or 64 hex digits, and a
// carriage return before the line break does no harm. U'D' is 0x44, so looking it up shows that
// "zz44" was not read as 0044.
TEST(Unifont, IndexesOnlyWellFormedLines)
{
    const Unifont font{std::string(fixture)};
    EXPECT_EQ(font.glyphCount(), 3u);
    Glyph g;
    EXPECT_FALSE(font.glyph(U'B', g));
    EXPECT_FALSE(font.glyph(U'C', g));
    EXPECT_FALSE(font.glyph(U'D', g));
}

// Rows are 16 bits wide whatever the glyph's width. A narrow glyph has two digits a row: the fifth
// pair of 'A' is 18, so rows[4] is 0x1800. A wide glyph has four digits a row, so the second group
// of 日, 1FF8, is rows[1] unchanged.
TEST(Unifont, DecodesNarrowAndWideGlyphs)
{
    const Unifont font{std::string(fixture)};
    Glyph a;
    ASSERT_TRUE(font.glyph(U'A', a));
    EXPECT_EQ(a.width, 8);
    EXPECT_EQ(a.rows[4], 0x1800);  // the narrow row's byte sits in the high half
    EXPECT_EQ(a.rows[9], 0x7E00);
    EXPECT_EQ(a.rows[15], 0x0000);
    Glyph sun;
    ASSERT_TRUE(font.glyph(U'\u65E5', sun));
    EXPECT_EQ(sun.width, 16);
    EXPECT_EQ(sun.rows[1], 0x1FF8);
    EXPECT_EQ(sun.rows[2], 0x1008);
    Glyph last;
    ASSERT_TRUE(font.glyph(U'\uFFFD', last));
    EXPECT_EQ(last.rows[0], 0xFF00);
    EXPECT_EQ(last.rows[15], 0x0100);
}

// A failed load returns an empty font and describes the failure in error, with the path, so a
// caller has to look at error or at glyphCount().
TEST(Unifont, ReportsAFileThatCannotBeRead)
{
    std::string error;
    const Unifont font = Unifont::load("/nonexistent/unifont_jp.hex", error);
    EXPECT_EQ(font.glyphCount(), 0u);
    EXPECT_NE(error.find("/nonexistent/unifont_jp.hex"), std::string::npos);
}

TEST(Unifont, InstalledFontHasEveryCharacterOfTheReport)
{
    const char* path = "/usr/share/unifont/unifont_jp.hex";
    // The font belongs to the system and not to the tests, so a machine without it skips this test
    // instead of failing.
    if (access(path, R_OK) != 0)
        GTEST_SKIP() << path << " is not installed";
    std::string error;
    const Unifont font = Unifont::load(path, error);
    ASSERT_TRUE(error.empty()) << error;
    const std::u32string report = U"計算結果がオーバーフローしました(ERR=6)"
                                  U"構文に誤りがあります"
                                  U"READ で読み込む DATA がありません"
                                  U"0 で除算しました"
                                  U"変数,式の型が一致しません"
                                  U"module=FLYBY at address 0123456789ABCDEF:何かキーを押してください";
    for (const char32_t c : report) {
        Glyph g;
        EXPECT_TRUE(font.glyph(c, g)) << "U+" << std::hex << static_cast<unsigned>(c);
        // The font's width must agree with isWideCharacter. If they differed, a glyph would run
        // into the next cell or leave half of its own place empty.
        EXPECT_EQ(g.width, isWideCharacter(c) ? 16 : 8) << "U+" << std::hex << static_cast<unsigned>(c);
    }
}

// The low three bits choose blue (1), green (2) and red (4), and bit 8 picks the dimmer set: 14 is
// 8 + 4 + 2, so red and green at 0xAA. Number 8 is a grey and not a second black. Alpha is full in
// each entry checked.
TEST(Picture, PaletteGivesTheOldIntensities)
{
    const ArgbPalette p = argbPalette();
    EXPECT_EQ(p[0], 0xFF000000u);
    EXPECT_EQ(p[1], 0xFF0000FFu);
    EXPECT_EQ(p[4], 0xFFFF0000u);
    EXPECT_EQ(p[7], 0xFFFFFFFFu);
    EXPECT_EQ(p[8], 0xFF777777u);
    EXPECT_EQ(p[9], 0xFF0000AAu);
    EXPECT_EQ(p[14], 0xFFAAAA00u);
}

// A box to copy and the part of it that must arrive. Edges are inclusive, so {639, 399, 639, 399}
// is one pixel, the last of the 640 by 400 screen.
struct BoxCase {
    const char* name;
    PixelBox box;
    PixelBox copied;  // what must change; the rest keeps the sentinel
};

void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.name; }

class CopyRunsTest : public testing::TestWithParam<BoxCase> {};

TEST_P(CopyRunsTest, CopiesExactlyTheBoxInsideTheScreen)
{
    const BoxCase& c = GetParam();
    // Lies outside 0 to 15, the only values in the source, so an untouched pixel cannot be
    // mistaken for a copied one.
    constexpr std::uint8_t sentinelNumber = 0xAB;
    std::vector<std::uint8_t> indexed(screenWidth * screenHeight);
    for (std::size_t i = 0; i < indexed.size(); ++i)
        indexed[i] = static_cast<std::uint8_t>(i % 16);
    std::vector<std::uint8_t> copy(indexed.size(), sentinelNumber);
    RowSpans spans;
    spans.include(c.box);
    copyRuns(indexed, spans, copy);
    for (int y = 0; y < screenHeight; ++y)
        for (int x = 0; x < screenWidth; ++x) {
            const auto i = static_cast<std::size_t>(y * screenWidth + x);
            // The empty box is ruled out first, so its edges do not have to describe an area that
            // contains nothing.
            const bool inside = !c.copied.empty() && x >= c.copied.left && x <= c.copied.right &&
                                y >= c.copied.top && y <= c.copied.bottom;
            ASSERT_EQ(copy[i], inside ? indexed[i] : sentinelNumber) << x << "," << y;
        }
}

INSTANTIATE_TEST_SUITE_P(Boxes, CopyRunsTest,
                         testing::Values(BoxCase{"Small", {10, 20, 12, 21}, {10, 20, 12, 21}},
                                         BoxCase{"OnePixel", {639, 399, 639, 399}, {639, 399, 639, 399}},
                                         BoxCase{"Whole", {0, 0, 639, 399}, {0, 0, 639, 399}},
                                         BoxCase{"ClippedAtTheEdges", {-5, 390, 700, 500}, {0, 390, 639, 399}},
                                         BoxCase{"Empty", {}, {}}),
                         [](const testing::TestParamInfo<BoxCase>& p) { return std::string(p.param.name); });

// The picture's white pixels as (x, y), row by row.
std::vector<std::pair<int, int>> whitePixels(const std::vector<std::uint32_t>& argb)
{
    std::vector<std::pair<int, int>> lit;
    for (int y = 0; y < screenHeight; ++y)
        for (int x = 0; x < screenWidth; ++x)
            if (argb[static_cast<std::size_t>(y * screenWidth + x)] == white)
                lit.emplace_back(x, y);
    return lit;
}

// The pixels a glyph should light with its top-left corner at (left, top). Bit 15 is the leftmost
// pixel, so a narrow glyph uses bits 15 down to 8. This does not clip; callers must keep the glyph
// inside the screen.
std::vector<std::pair<int, int>> glyphPixels(const Glyph& g, int left, int top)
{
    std::vector<std::pair<int, int>> lit;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < g.width; ++x)
            if ((g.rows[static_cast<std::size_t>(y)] >> (15 - x)) & 1u)
                lit.emplace_back(left + x, top + y);
    return lit;
}

TEST(Picture, DrawsGlyphsInTheirCellsOverTheGraphics)
{
    const Unifont font{std::string(fixture)};
    auto layer = std::make_unique<TextLayer>();
    layer->showCursor(false);
    layer->write("\n  A\xE6\x97\xA5Q");  // row 1: A at column 2, 日 at 3-4, Q (not in the font) at 5
    std::vector<std::uint32_t> argb(screenWidth * screenHeight, sentinel);
    EXPECT_TRUE(textVisible(*layer));
    drawText(*layer, font, white, argb);

    Glyph a, sun, replacement;
    ASSERT_TRUE(font.glyph(U'A', a) && font.glyph(U'\u65E5', sun) && font.glyph(U'\uFFFD', replacement));
    // Cells are 8 by 16 pixels, so column 2 of row 1 starts at (16, 16). 日 fills two cells from x
    // = 24, which puts Q's cell at x = 40.
    std::vector<std::pair<int, int>> expected = glyphPixels(a, 16, 16);
    for (const auto& p : glyphPixels(sun, 24, 16))
        expected.push_back(p);
    for (const auto& p : glyphPixels(replacement, 40, 16))
        expected.push_back(p);
    // In the order whitePixels() finds them: row by row.
    std::sort(expected.begin(), expected.end(), [](const auto& l, const auto& r) {
        return l.second != r.second ? l.second < r.second : l.first < r.first;
    });
    EXPECT_EQ(whitePixels(argb), expected);
    // Where a glyph is clear, the graphics show through.
    const std::size_t clearInCell = 16 * screenWidth + 16;
    EXPECT_EQ(argb[clearInCell], sentinel);
    // The three glyphs do not overlap, so the lit pixels and the sentinels must add up to the
    // whole picture. A pixel of some third value would break the sum.
    EXPECT_EQ(std::count(argb.begin(), argb.end(), sentinel),
              static_cast<std::ptrdiff_t>(argb.size() - expected.size()));
}

// The same text is drawn once in 32-bit colours and once in 8-bit colour numbers, and both must
// light the same pixels. Comparing the two drawings needs no list of expected pixels.
TEST(Picture, GlyphsOverColourNumbersLightWhatTheyLightInColour)
{
    const Unifont font{std::string(fixture)};
    auto layer = std::make_unique<TextLayer>();
    layer->write("\n  A\xE6\x97\xA5Q");
    std::vector<std::uint32_t> argb(screenWidth * screenHeight, sentinel);
    drawText(*layer, font, white, argb);
    constexpr std::uint8_t clear = 3, lit = 7;
    std::vector<std::uint8_t> numbers(screenWidth * screenHeight, clear);
    drawText(*layer, font, lit, numbers);
    for (std::size_t i = 0; i < numbers.size(); ++i)
        ASSERT_EQ(numbers[i], argb[i] == white ? lit : clear) << i % screenWidth << "," << i / screenWidth;
}

TEST(Picture, ClipsAWideGlyphAtTheRightEdge)
{
    const Unifont font{std::string(fixture)};
    auto layer = std::make_unique<TextLayer>();
    layer->showCursor(false);
    for (int i = 0; i < 79; ++i)
        layer->write(" ");
    layer->write("\xEF\xBF\xBD");  // U+FFFD, 8 wide, in the last column
    std::vector<std::uint32_t> argb(screenWidth * screenHeight, sentinel);
    drawText(*layer, font, white, argb);
    // Column 79 starts at x = 79 * 8 = 632, and the first row of U+FFFD is FF, so its leftmost
    // pixel is lit.
    EXPECT_EQ(argb[632], white);  // top-left pixel of the last cell
}

TEST(Picture, ClipsASixteenPixelGlyphAtTheRightEdge)
{
    // A font whose W is 16 pixels wide, every pixel set: in the last column
    // its left half is on the screen and its right half beyond x = 639,
    // where the next row (or, in the last row, the end of the picture) lies.
    const Unifont font{"0057:" + std::string(64, 'F') + "\n"};
    Glyph wide;
    ASSERT_TRUE(font.glyph(U'W', wide));
    ASSERT_EQ(wide.width, 16);
    // The first, a middle and the last of the 25 text rows. In the first two an overrun would land
    // in the picture's next pixel row; in the last it would leave the picture.
    for (const int row : {0, 12, 24}) {
        auto layer = std::make_unique<TextLayer>();
        layer->clearAll();
        layer->showCursor(false);
        for (int i = 0; i < row; ++i)
            layer->write("\n");
        layer->write(std::string(79, ' ') + "W");
        // Makes sure that the W stands in the last column and did not wrap, or the drawing below
        // would not touch the edge at all.
        ASSERT_EQ(layer->cell(row, 79), U'W');
        constexpr std::size_t guard = 64;  // past the picture's end
        std::vector<std::uint32_t> argb(screenWidth * screenHeight + guard, sentinel);
        // drawText is given only the picture, with the guard directly behind it. An overrun from
        // the last pixel row would begin at 399 * 640 + 640 = 256000, the guard's first element.
        drawText(*layer, font, white, std::span(argb).first(screenWidth * screenHeight));

        std::vector<std::pair<int, int>> leftHalf;
        for (int y = row * 16; y < row * 16 + 16; ++y)
            for (int x = 632; x < 640; ++x)
                leftHalf.emplace_back(x, y);
        EXPECT_EQ(whitePixels(argb), leftHalf) << "row " << row;
        // whitePixels() looks only at the picture itself, so the guard needs its own check.
        EXPECT_EQ(std::count(argb.end() - guard, argb.end(), sentinel), static_cast<std::ptrdiff_t>(guard))
            << "row " << row << ": written past the picture";
    }
}

// An empty layer counts as visible only through its cursor. The first drawing must leave the
// buffer untouched, which lets the second one reuse it. The cursor is the bottom two rows of its
// cell: 2 * 8 = 16 pixels, from (0, 14) to (7, 15).
TEST(Picture, DrawsTheCursorOnlyWhenShown)
{
    const Unifont font{std::string(fixture)};
    auto layer = std::make_unique<TextLayer>();
    layer->clearAll();
    layer->homeCursor();
    layer->showCursor(false);
    EXPECT_FALSE(textVisible(*layer));
    std::vector<std::uint32_t> argb(screenWidth * screenHeight, sentinel);
    drawText(*layer, font, white, argb);
    EXPECT_TRUE(whitePixels(argb).empty());

    layer->showCursor(true);
    EXPECT_TRUE(textVisible(*layer));
    drawText(*layer, font, white, argb);
    const auto lit = whitePixels(argb);
    ASSERT_EQ(lit.size(), 16u);  // two rows of the first cell
    EXPECT_EQ(lit.front(), std::make_pair(0, 14));
    EXPECT_EQ(lit.back(), std::make_pair(7, 15));
}

}  // namespace
}  // namespace flyby::window
