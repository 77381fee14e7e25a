// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#include "figure/numeric.hpp"

#include <array>
#include <bit>
#include <climits>

namespace flyby::num {

// Rounds singles to integers, takes remainders and gives sine and cosine, raising a run-time error
// where no result fits. The sine and cosine first look the angle up in a table of ten spin angles,
// built on first use, and turn to the standard library only when no entry equals it exactly.
std::int16_t toInt16(float r)
{
    const float n = std::nearbyint(r);
    // Negated so that NaN, which fails both comparisons, is refused too. The range applies after
    // rounding: 32767.5 becomes 32768 and raises the error.
    if (!(n >= -32768.0f && n <= 32767.0f))
        raiseRunTimeError(errors::overflow);
    return static_cast<std::int16_t>(n);
}

std::int32_t toInt32(float r)
{
    // Compared in double because a single cannot hold 2147483647: the bound would round up to
    // 2147483648 and let that value reach the cast.
    const double n = std::nearbyint(static_cast<double>(r));
    if (!(n >= -2147483648.0 && n <= 2147483647.0))
        raiseRunTimeError(errors::overflow);
    return static_cast<std::int32_t>(n);
}

std::int32_t remainder32(std::int32_t dividend, std::int32_t divisor)
{
    if (divisor == 0)
        raiseRunTimeError(errors::divisionByZero);
    if (divisor == -1)
        return 0;  // INT_MIN % -1 would trap; every remainder by ±1 is 0
    return dividend % divisor;
}

namespace {

// The old system's sine and cosine at the spin angles 0, 36, ..., 324,
// keyed by the radians value the rotation computes for each angle.
struct SpinTrig {
    float radians;
    float cosine;
    float sine;
};

constexpr std::array<float, 10> knownCosines = {
    1.0f,          0.809017062f,  0.309017211f,  -0.309016585f, -0.809016764f,
    -1.0f,         -0.809017479f, -0.309017569f, 0.309016198f,  0.809016347f,
};
// The sine at 180 degrees is not 0 but about the amount by which oldPi falls short of pi.
constexpr std::array<float, 10> knownSines = {
    0.0f,          0.587785184f,  0.951056480f,  0.951056659f,  0.587785602f,
    6.27832947e-07f, -0.587784529f, -0.951056361f, -0.951056838f, -0.587786078f,
};

std::array<SpinTrig, 10> buildSpinTable()
{
    std::array<SpinTrig, 10> table{};
    for (int i = 0; i < 10; ++i) {
        const float angle = static_cast<float>(36 * i);
        // The key must take the same rounded steps in the same order as spinRadians, since
        // findSpin compares for equality.
        table[static_cast<std::size_t>(i)] = {
            div(mul(angle, oldPi), 180.0f),
            knownCosines[static_cast<std::size_t>(i)],
            knownSines[static_cast<std::size_t>(i)],
        };
    }
    return table;
}

const std::array<SpinTrig, 10>& spinTable()
{
    static const std::array<SpinTrig, 10> table = buildSpinTable();
    return table;
}

// The entry for ±radians, or nullptr off the spin angles.
const SpinTrig* findSpin(float radians)
{
    // One entry serves both signs, as cosine is even and sine odd; NaN matches none.
    const float magnitude = std::fabs(radians);
    for (const SpinTrig& entry : spinTable())
        if (entry.radians == magnitude)
            return &entry;
    return nullptr;
}

}  // namespace

float sine(float radians)
{
    if (const SpinTrig* entry = findSpin(radians))
        return radians < 0.0f ? -entry->sine : entry->sine;
    return checked(static_cast<float>(std::sin(static_cast<double>(radians))));
}

float cosine(float radians)
{
    if (const SpinTrig* entry = findSpin(radians))
        return entry->cosine;
    return checked(static_cast<float>(std::cos(static_cast<double>(radians))));
}

}  // namespace flyby::num
