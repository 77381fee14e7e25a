// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#include "figure/figure_tables.hpp"

#include <gtest/gtest.h>

#include "figure/bits.hpp"
#include "figure/run_time_error.hpp"

namespace flyby {
namespace {

// Checks the figure's point tables after they are filled from the built-in data, then the reader
// that supplies them. The reader hands out one number at a time across lines, and raises a
// run-time error for a bad item or when none is left.
TEST(FigureTables, FinalValues)
{
    FigureTables t;
    DataReader reader;
    fillFigureTables(t, reader);

    const std::array<Point, 6> bars = {{{-240, 0}, {-120, 0}, {240, 0}, {120, 0}, {-60, 105}, {60, 105}}};
    EXPECT_EQ(t.barPoints, bars);

    // Points 6 and 7 coincide, so the stroke chained through points 5 to 8 has one segment of no
    // length.
    const std::array<Point, 11> glyph = {{{0, 0}, {435, -45}, {525, -45}, {390, 30}, {570, 30}, {630, -30},
                                          {780, -45}, {780, -45}, {720, -15}, {660, -75}, {690, 45}}};
    const std::array<Point, 11> left = {{{-285, -114}, {-300, -102}, {-315, -84}, {-330, -60}, {-336, -30}, {-342, 0},
                                         {-336, 30}, {-330, 60}, {-315, 84}, {-300, 102}, {-285, 114}}};
    EXPECT_EQ(t.glyphPoints, glyph);
    EXPECT_EQ(t.leftArcPoints, left);
    // The right arc is the left one with x negated: (-285, -114) becomes (285, -114).
    for (std::size_t i = 0; i < 11; ++i) {
        EXPECT_EQ(t.rightArcPoints[i].x, -left[i].x) << i;
        EXPECT_EQ(t.rightArcPoints[i].y, left[i].y) << i;
    }
    // The mirror touches x only: the y of the widest point is +0.
    EXPECT_EQ(bitCast<std::uint32_t>(t.rightArcPoints[5].y), 0u);
    // Compared as bits because -0 == +0 holds for floats.
    EXPECT_EQ(bitCast<std::uint32_t>(t.glyphPoints[0].x), 0u);

    // All 64 items taken: one more read finds no data.
    EXPECT_TRUE(reader.atEnd());
    try {
        reader.readNextDataValue();
        FAIL() << "read past the end";
    } catch (const RunTimeError& e) {
        EXPECT_EQ(e.number(), errors::outOfData);
        // The exception's text is the message alone, without the report's line breaks and module
        // line.
        EXPECT_STREQ(e.what(), "READ で読み込む DATA がありません(ERR=4)");
    }
}

TEST(DataReader, ReadsItemsAcrossLines)
{
    // The empty item between two commas reads as 0, &H10 as 16, and the blank inside "1 2" is
    // dropped, giving 12.
    const std::array<DataLine, 3> lines = {{{10, " -95, 2 ,3"}, {20, "\t7%,,&H10"}, {30, "1E3!,1 2"}}};
    DataReader reader(lines);
    const float expected[] = {-95, 2, 3, 7, 0, 16, 1000, 12};
    for (float value : expected)
        EXPECT_EQ(reader.readNextDataValue(), value);
    EXPECT_TRUE(reader.atEnd());
}

TEST(DataReader, Errors)
{
    const struct {
        DataLine line;
        int error;
    } cases[] = {
        {{1, "12X"}, errors::syntax},
        {{1, "5%%"}, errors::syntax},
        {{1, "1E39"}, errors::overflow},
        {{1, "1.5%"}, errors::typeMismatch},
    };
    for (const auto& c : cases) {
        const std::array<DataLine, 1> lines = {c.line};
        DataReader reader(lines);
        // Stays 0 if nothing is thrown, which matches none of the expected errors.
        int got = 0;
        try {
            reader.readNextDataValue();
        } catch (const RunTimeError& e) {
            got = e.number();
        }
        EXPECT_EQ(got, c.error) << c.line.text;
    }
}

}  // namespace
}  // namespace flyby
