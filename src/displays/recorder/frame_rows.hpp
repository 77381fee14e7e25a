// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#pragma once
// A recorded frame as the writers read it: the screen's colour numbers, one
// 640-pixel row after another, and a row widened for a scaled picture.
// Needs only the screen's size (platform/graphics_screen.hpp) and, where
// the machine has SSE2, <emmintrin.h>.

#include <cstddef>
#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "platform/graphics_screen.hpp"

namespace flyby::recorder {

inline constexpr std::size_t frameBytes = static_cast<std::size_t>(screenWidth) * screenHeight;

inline const std::uint8_t* rowAt(const std::uint8_t* pixels, int y)
{
    return pixels + static_cast<std::size_t>(y) * screenWidth;
}
inline std::uint8_t* rowAt(std::uint8_t* pixels, int y) { return pixels + static_cast<std::size_t>(y) * screenWidth; }

// `width` source pixels, each repeated `scale` times into `target`: the
// common scales sixteen pixels a step where SSE2 is there, the others a
// word a pixel, each word overlapping the next, while it stays inside.
inline void widenRow(const std::uint8_t* source, int width, int scale, std::uint8_t* target)
{
    const auto pixels = static_cast<std::size_t>(width);
    const auto times = static_cast<std::size_t>(scale);
    std::size_t x = 0;
#ifdef __SSE2__
    if (times == 2 || times == 4) {
        for (; x + 16 <= pixels; x += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + x));
            __m128i* out = reinterpret_cast<__m128i*>(target + x * times);
            const __m128i low = _mm_unpacklo_epi8(v, v);
            const __m128i high = _mm_unpackhi_epi8(v, v);
            if (times == 2) {
                _mm_storeu_si128(out, low);
                _mm_storeu_si128(out + 1, high);
            } else {
                _mm_storeu_si128(out, _mm_unpacklo_epi16(low, low));
                _mm_storeu_si128(out + 1, _mm_unpackhi_epi16(low, low));
                _mm_storeu_si128(out + 2, _mm_unpacklo_epi16(high, high));
                _mm_storeu_si128(out + 3, _mm_unpackhi_epi16(high, high));
            }
        }
    }
#endif
    if (times <= 8) {
        for (; x * times + 8 <= pixels * times; ++x) {
            const std::uint64_t word = 0x0101010101010101ULL * source[x];
            std::memcpy(target + x * times, &word, sizeof word);
        }
    }
    for (; x < pixels; ++x)
        std::memset(target + x * times, source[x], times);
}

}  // namespace flyby::recorder
