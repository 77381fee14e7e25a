// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#pragma once
// Compares a single with a decimal written to some number of digits: the
// value printed to as many significant digits must read the same.

#include <cstdio>
#include <string>

namespace flyby::testing {

inline int significantDigits(const std::string& decimal)
{
    int digits = 0;
    bool leading = true;
    for (char c : decimal) {
        if (c == 'e' || c == 'E')
            break;
        if (c < '0' || c > '9')
            continue;
        if (leading && c == '0')
            continue;
        leading = false;
        ++digits;
    }
    return digits == 0 ? 1 : digits;
}

inline std::string printedLike(float value, const std::string& decimal)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*g", significantDigits(decimal), static_cast<double>(value));
    return text;
}

}  // namespace flyby::testing
