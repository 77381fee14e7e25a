// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#include "figure/numeric.hpp"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>

#include "figure/bits.hpp"
#include "figure/projection.hpp"
#include "support/digits.hpp"

namespace flyby {
namespace {

// Pins down conversion to integers, the remainder, single-precision arithmetic, and sine and
// cosine. Operations that must fail are handed as lambdas to errorOf, which turns a thrown
// RunTimeError into its number and gives 0 if nothing was thrown, so a missing error shows as a
// mismatch. Sine and cosine are held to exact values at multiples of 36 degrees and to one unit in
// the last place elsewhere.
int errorOf(auto&& operation)
{
    try {
        operation();
    } catch (const RunTimeError& e) {
        return e.number();
    }
    return 0;
}

TEST(IntegerConversion, RoundsHalvesToEven)
{
    // A tie goes to the even neighbour, so 1.5 and 2.5 both give 2. 7.4999995 is the last single
    // below 7.5 and has to go down.
    const struct {
        float in;
        int out;
    } cases[] = {{0.5f, 0}, {1.5f, 2}, {2.5f, 2}, {3.5f, 4}, {-2.5f, -2}, {7.5f, 8}, {-0.5f, 0}, {7.4999995f, 7}};
    for (const auto& c : cases) {
        EXPECT_EQ(num::toInt16(c.in), c.out) << c.in;
        EXPECT_EQ(num::toInt32(c.in), c.out) << c.in;
    }
}

TEST(IntegerConversion, OutOfRangeIsOverflow)
{
    EXPECT_EQ(num::toInt16(32767.0f), 32767);
    EXPECT_EQ(num::toInt16(-32768.0f), -32768);
    EXPECT_EQ(num::toInt16(-32768.5f), -32768);  // tie goes to the even -32768
    // The range is judged after rounding: 32767.5 goes to the even 32768, which no longer fits,
    // while -32768.5 above rounds back into range.
    EXPECT_EQ(errorOf([] { num::toInt16(32767.5f); }), errors::overflow);
    EXPECT_EQ(errorOf([] { num::toInt16(-32769.0f); }), errors::overflow);
    EXPECT_EQ(num::toInt32(-2147483648.0f), INT32_MIN);
    EXPECT_EQ(errorOf([] { num::toInt32(2147483648.0f); }), errors::overflow);
    // Singles just beyond 2^31 are 256 apart, so this is the first one below INT32_MIN.
    EXPECT_EQ(errorOf([] { num::toInt32(-2147483904.0f); }), errors::overflow);
}

TEST(Remainder, TruncatesTowardZero)
{
    // The sign follows the dividend, not the divisor: -7 by 30 is -7, and 7 by -30 is 7.
    EXPECT_EQ(num::remainder32(37, 30), 7);
    EXPECT_EQ(num::remainder32(-7, 30), -7);
    EXPECT_EQ(num::remainder32(396, 360), 36);
    EXPECT_EQ(num::remainder32(7, -30), 7);
    // The quotient 2147483648 does not fit 32 bits, which leaves the plain % operator undefined
    // for this pair. The remainder still has to be 0.
    EXPECT_EQ(num::remainder32(INT32_MIN, -1), 0);
    EXPECT_EQ(errorOf([] { num::remainder32(1, 0); }), errors::divisionByZero);
}

TEST(SingleArithmetic, ResultRules)
{
    EXPECT_EQ(errorOf([] { num::mul(FLT_MAX, 2.0f); }), errors::overflow);
    EXPECT_EQ(errorOf([] { num::add(FLT_MAX, FLT_MAX); }), errors::overflow);
    EXPECT_EQ(errorOf([] { num::div(1.0f, 0.0f); }), errors::divisionByZero);
    // IEEE division would give a NaN here, but the zero divisor is reported first.
    EXPECT_EQ(errorOf([] { num::div(0.0f, 0.0f); }), errors::divisionByZero);
    // Below the smallest normal single the result is +0.
    const float tiny = num::mul(FLT_MIN, 0.5f);
    // Compared as bits because == takes -0 for +0. The negative product has to lose its sign as
    // well.
    EXPECT_EQ(bitCast<std::uint32_t>(tiny), 0u);
    EXPECT_EQ(bitCast<std::uint32_t>(num::mul(-FLT_MIN, 0.5f)), 0u);
    EXPECT_EQ(num::mul(FLT_MIN, 1.0f), FLT_MIN);
    // Rounded to single after each step: (1 + 2^-24) + 2^-24 stays 1.
    EXPECT_EQ(num::add(num::add(1.0f, 5.9604645e-8f), 5.9604645e-8f), 1.0f);
}

TEST(SingleArithmetic, NarrowingADouble)
{
    // 16777217 is 2^24 + 1, a tie between two singles, and goes to the even one. Too large a
    // double is an error, but too small a one becomes 0.
    EXPECT_EQ(num::narrow(16777217.0), 16777216.0f);
    EXPECT_EQ(num::narrow(2.7), 2.7f);
    EXPECT_EQ(errorOf([] { num::narrow(1e39); }), errors::overflow);
    EXPECT_EQ(errorOf([] { num::narrow(-1e39); }), errors::overflow);
    EXPECT_EQ(num::narrow(1e-50), 0.0f);
}

TEST(SineCosine, OldValuesAtTheSpinAngles)
{
    const struct {
        int angle;
        const char* radians;
        const char* cosine;
        const char* sine;
    } table[] = {
        {0, "0", "1", "0"},
        {36, "0.628318429", "0.809017062", "0.587785184"},
        {72, "1.25663686", "0.309017211", "0.951056480"},
        {108, "1.88495517", "-0.309016585", "0.951056659"},
        {144, "2.51327372", "-0.809016764", "0.587785602"},
        {180, "3.14159203", "-1", "6.27832947e-07"},
        {216, "3.76991034", "-0.809017479", "-0.587784529"},
        {252, "4.39822912", "-0.309017569", "-0.951056361"},
        {288, "5.02654743", "0.309016198", "-0.951056838"},
        {324, "5.65486574", "0.809016347", "-0.587786078"},
    };
    // This is three units below the single nearest to pi, so 180 degrees comes out as 3.14159203
    // and its sine as 6.28E-07.
    const float pi = bitCast<float>(0x40490FD8u);
    for (const auto& row : table) {
        for (float sign : {1.0f, -1.0f}) {
            const float r = spinRadians(static_cast<float>(row.angle), {sign, pi});
            // Multiplying by the sign undoes the direction of the turn. Adding 0.0f makes a -0
            // into +0, so that angle 0 prints as "0" both ways.
            EXPECT_EQ(testing::printedLike(sign * r + 0.0f, row.radians), std::string(row.radians)) << row.angle;
            // Turning the other way leaves the cosine as it is and flips the sine, so one row
            // serves both directions.
            EXPECT_EQ(num::cosine(r), std::stof(row.cosine)) << row.angle;
            EXPECT_EQ(num::sine(r), sign * std::stof(row.sine)) << row.angle << " sign " << sign;
        }
    }
}

TEST(SineCosine, WithinOneUnitElsewhere)
{
    // Off the spin angles: the exact values, worked out once to 15 digits in
    // arbitrary precision.
    const struct {
        float radians;
        double sine, cosine;
    } table[] = {
        {0.001f, 0.000999999880830769, 0.999999499999994},
        {0.5f, 0.479425538604203, 0.877582561890373},
        {1.0f, 0.841470984807897, 0.54030230586814},
        {1.5f, 0.997494986604054, 0.0707372016677029},
        {2.0f, 0.909297426825682, -0.416146836547142},
        {2.5f, 0.598472144103956, -0.801143615546934},
        {3.0f, 0.141120008059867, -0.989992496600445},
        {3.14159274f, -0.0000000874227800037247, -0.999999999999996},
        {4.0f, -0.756802495307928, -0.653643620863612},
        {5.0f, -0.958924274663138, 0.283662185463226},
        {6.0f, -0.279415498198926, 0.960170286650366},
        {6.5f, 0.215119988087816, 0.976587625728023},
        {-0.75f, -0.681638760023334, 0.731688868873821},
        {-2.25f, -0.778073196887921, -0.628173622722739},
        {-4.5f, 0.977530117665097, -0.21079579943078},
        {-6.875f, -0.55786800809094, 0.829929687111292},
        {0.628318548f, 0.587785266437776, 0.809016984097783},  // beside the radians of 36 degrees
    };
    // One unit in the last place of the single nearest to the exact value.
    const auto unit = [](double exact) {
        // Taking the size first makes the step toward infinity lead away from zero for negative
        // values too. For sizes from 0.5 up to 1 the unit is 2^-24, about 6E-8.
        const float nearest = std::fabs(static_cast<float>(exact));
        return static_cast<double>(std::nextafter(nearest, INFINITY) - nearest);
    };
    for (const auto& row : table) {
        // The allowance shrinks with the result. Beside pi the sine is about -8.7E-08 and its unit
        // 2^-47, about 7E-15, so an error in bringing the angle into range would show there.
        EXPECT_LE(std::fabs(num::sine(row.radians) - row.sine), unit(row.sine)) << row.radians;
        EXPECT_LE(std::fabs(num::cosine(row.radians) - row.cosine), unit(row.cosine)) << row.radians;
    }
}

}  // namespace
}  // namespace flyby
