// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#pragma once
// The program's numeric rules. Every real is an IEEE single and every
// operation is rounded to single before the next one sees it; results that
// leave the single range stop the program, results below the smallest normal
// single become +0. Kept inline: the projection calls these for every point
// of every frame.

#include <cfloat>
#include <cmath>
#include <cstdint>

#include "figure/bits.hpp"
#include "figure/run_time_error.hpp"

namespace flyby::num {

// The old program's pi: 3.141592 as written in its source, which is not the
// single nearest to pi (that would be 0x40490FDB).
inline constexpr float oldPi = bitCast<float>(0x40490FD8u);

// Applies the result rules to a freshly rounded single.
inline float checked(float r)
{
    if (!std::isfinite(r)) [[unlikely]]
        raiseRunTimeError(errors::overflow);
    if (std::fabs(r) < FLT_MIN) [[unlikely]]
        return 0.0f;
    return r;
}

inline float add(float a, float b) { return checked(a + b); }
inline float sub(float a, float b) { return checked(a - b); }
inline float mul(float a, float b) { return checked(a * b); }
inline float div(float a, float b)
{
    if (b == 0.0f) [[unlikely]]
        raiseRunTimeError(errors::divisionByZero);
    return checked(a / b);
}

// A double narrowed to the nearest single, ties to even.
inline float narrow(double d)
{
    if (std::isnan(d)) [[unlikely]]
        raiseRunTimeError(errors::overflow);
    return checked(static_cast<float>(d));
}

// Nearest integer, ties to even, with the range checks of the 16- and
// 32-bit integer types.
std::int16_t toInt16(float r);
std::int32_t toInt32(float r);

// The 32-bit remainder: truncates toward zero, sign of the dividend.
std::int32_t remainder32(std::int32_t dividend, std::int32_t divisor);

// Sine and cosine of a single in radians, within one unit in the last place,
// and exactly the old system's values at the ten spin angles (either sign).
float sine(float radians);
float cosine(float radians);

}  // namespace flyby::num
