// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#pragma once
// Where the runs of a piece of pixels end: one bit for each pixel that
// differs from the one after it (and for the last pixel), and one bit for
// each word of them that has any. Made in one pass without a branch on
// the pixels, it answers "where does the run at this pixel end" with a few
// instructions and no branch either, where scanning the pixels would
// mispredict the end of every run (the GIF encoder asks this once or twice
// for every code). Needs only the standard library (and <emmintrin.h>).

#include <bit>
#include <cstddef>
#include <cstdint>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace flyby::recorder {

class RunEnds {
public:
    // The longest piece one map holds.
    static constexpr std::size_t maxPixels = 64 * 64;

    // Maps `count` pixels, 1 to maxPixels.
    void mark(const std::uint8_t* pixels, std::size_t count)
    {
        std::size_t w = 0;
        std::size_t done = 0;  // pixels whose bit is made
        std::uint64_t any = 0;
#ifdef __SSE2__
        // Sixteen pixels a step, each against the one after it, so a step
        // reads one pixel beyond its own.
        for (; done + 65 <= count; done += 64, ++w) {
            const std::uint64_t word = ~(sameAsNext(pixels + done) | sameAsNext(pixels + done + 16) << 16 |
                                         sameAsNext(pixels + done + 32) << 32 | sameAsNext(pixels + done + 48) << 48);
            words_[w] = word;
            any |= static_cast<std::uint64_t>(word != 0) << w;
        }
        std::uint64_t word = 0;
        for (; done + 17 <= count; done += 16)
            word |= lastOfRun(pixels + done) << (done % 64);
        if (count >= 17) {
            // The last step ends with the last pixel; its bits for pixels
            // already made are shifted out.
            const std::size_t from = count - 17;
            word |= (lastOfRun(pixels + from) >> (done - from)) << (done % 64);
            done = count - 1;
        }
#else
        std::uint64_t word = 0;
#endif
        for (; done + 1 < count; ++done) {
            word |= static_cast<std::uint64_t>(pixels[done] != pixels[done + 1]) << (done % 64);
            if (done % 64 == 63) {
                words_[w] = word;
                any |= static_cast<std::uint64_t>(word != 0) << w;
                ++w;
                word = 0;
            }
        }
        // The last pixel ends its run, and the piece.
        words_[w] = word | std::uint64_t{1} << ((count - 1) % 64);
        any_ = any | std::uint64_t{1} << w;
    }

    // Where the run holding pixel `at` (below the count marked) ends: the
    // index after its last pixel.
    std::size_t end(std::size_t at) const
    {
        const std::size_t w = at / 64;
        const std::uint64_t here = words_[w] & (~std::uint64_t{0} << (at % 64));
        const std::uint64_t later = any_ & ((~std::uint64_t{0} << w) << 1);
        const std::size_t there = static_cast<std::size_t>(std::countr_zero(later)) % 64;
        const std::size_t inHere = 64 * w + static_cast<std::size_t>(std::countr_zero(here));
        const std::size_t inThere = 64 * there + static_cast<std::size_t>(std::countr_zero(words_[there]));
        return (here != 0 ? inHere : inThere) + 1;
    }

private:
#ifdef __SSE2__
    // Bit j of the sixteen from `p`: whether pixel j is the same as pixel
    // j + 1; lastOfRun, whether it differs.
    static std::uint64_t sameAsNext(const std::uint8_t* p)
    {
        const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
        return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(here, next))));
    }
    static std::uint64_t lastOfRun(const std::uint8_t* p) { return ~sameAsNext(p) & 0xFFFF; }
#endif

    std::uint64_t words_[64] = {};
    std::uint64_t any_ = 0;  // bit k: words_[k] is not 0
};

}  // namespace flyby::recorder
