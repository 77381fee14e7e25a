#include "figure/numeric.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <string>

#include "figure/projection.hpp"
#include "support/digits.hpp"

namespace flyby {
namespace {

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
    EXPECT_EQ(errorOf([] { num::toInt16(32767.5f); }), errors::overflow);
    EXPECT_EQ(errorOf([] { num::toInt16(-32769.0f); }), errors::overflow);
    EXPECT_EQ(num::toInt32(-2147483648.0f), INT32_MIN);
    EXPECT_EQ(errorOf([] { num::toInt32(2147483648.0f); }), errors::overflow);
    EXPECT_EQ(errorOf([] { num::toInt32(-2147483904.0f); }), errors::overflow);
}

TEST(Remainder, TruncatesTowardZero)
{
    EXPECT_EQ(num::remainder32(37, 30), 7);
    EXPECT_EQ(num::remainder32(-7, 30), -7);
    EXPECT_EQ(num::remainder32(396, 360), 36);
    EXPECT_EQ(num::remainder32(7, -30), 7);
    EXPECT_EQ(num::remainder32(INT32_MIN, -1), 0);
    EXPECT_EQ(errorOf([] { num::remainder32(1, 0); }), errors::divisionByZero);
}

TEST(SingleArithmetic, ResultRules)
{
    EXPECT_EQ(errorOf([] { num::mul(FLT_MAX, 2.0f); }), errors::overflow);
    EXPECT_EQ(errorOf([] { num::add(FLT_MAX, FLT_MAX); }), errors::overflow);
    EXPECT_EQ(errorOf([] { num::div(1.0f, 0.0f); }), errors::divisionByZero);
    EXPECT_EQ(errorOf([] { num::div(0.0f, 0.0f); }), errors::divisionByZero);
    // Below the smallest normal single the result is +0.
    const float tiny = num::mul(FLT_MIN, 0.5f);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(tiny), 0u);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(num::mul(-FLT_MIN, 0.5f)), 0u);
    EXPECT_EQ(num::mul(FLT_MIN, 1.0f), FLT_MIN);
    // Rounded to single after each step: (1 + 2^-24) + 2^-24 stays 1.
    EXPECT_EQ(num::add(num::add(1.0f, 5.9604645e-8f), 5.9604645e-8f), 1.0f);
}

TEST(SingleArithmetic, NarrowingADouble)
{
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
    const float pi = std::bit_cast<float>(0x40490FD8u);
    for (const auto& row : table) {
        for (float sign : {1.0f, -1.0f}) {
            const float r = spinRadians(static_cast<float>(row.angle), {sign, pi});
            EXPECT_EQ(testing::printedLike(sign * r + 0.0f, row.radians), std::string(row.radians)) << row.angle;
            EXPECT_EQ(num::cosine(r), std::stof(row.cosine)) << row.angle;
            EXPECT_EQ(num::sine(r), sign * std::stof(row.sine)) << row.angle << " sign " << sign;
        }
    }
}

TEST(SineCosine, WithinOneUnitElsewhere)
{
    for (float x = -7.0f; x < 7.0f; x += 0.0137f) {
        const double s = std::sin(static_cast<double>(x));
        const double c = std::cos(static_cast<double>(x));
        EXPECT_LE(std::fabs(num::sine(x) - s), std::nextafter(std::fabs(static_cast<float>(s)), INFINITY) -
                                                   std::fabs(static_cast<float>(s)) + 1e-12)
            << x;
        EXPECT_LE(std::fabs(num::cosine(x) - c), std::nextafter(std::fabs(static_cast<float>(c)), INFINITY) -
                                                     std::fabs(static_cast<float>(c)) + 1e-12)
            << x;
    }
}

}  // namespace
}  // namespace flyby
