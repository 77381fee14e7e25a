// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#pragma once
// The program's only source of randomness: a 24-bit linear congruential
// generator seeded from the clock.

#include <cstdint>

namespace flyby {

struct RandomGenerator {
    std::uint32_t randomState = 0x50000;  // its value when the program starts
};

// Replaces bits 8..23 of the state with the two high 16-bit groups of the
// double's bit pattern, XORed.
void reseedRandom(RandomGenerator& generator, double value);

// Advances the state and returns it / 2^24, in [0, 1).
float nextRandom(RandomGenerator& generator);

}  // namespace flyby
