// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#include "app/random.hpp"

#include "figure/bits.hpp"

namespace flyby {

void reseedRandom(RandomGenerator& generator, double value)
{
    const auto pattern = bitCast<std::uint64_t>(value);
    const auto hi = static_cast<std::uint32_t>(pattern >> 48) & 0xFFFFu;
    const auto mid = static_cast<std::uint32_t>(pattern >> 32) & 0xFFFFu;
    generator.randomState = (generator.randomState & 0xFFu) | ((hi ^ mid) << 8);
}

float nextRandom(RandomGenerator& generator)
{
    // The product may wrap at 32 bits; the mask keeps only the low 24, which the wrap leaves
    // correct.
    generator.randomState = (generator.randomState * 214013u + 2531011u) & 0xFFFFFFu;
    // Exact: the state has at most 24 significant bits.
    return static_cast<float>(generator.randomState) / 16777216.0f;
}

}  // namespace flyby
