// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#pragma once
// Bytes compared a machine word at a time, sixteen or sixty-four at a time
// where the machine has SSE2: where a row of pixels first differs from
// another row or from one colour repeated, where two rows last differ, and
// the first and last differing byte of a word. The recorder's change box
// and look at the colours, and the window's changed spans, are built on
// these; they run over most pixels of every frame, so all of it is inline.
// Needs only the standard library (and <emmintrin.h>).

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace flyby {

inline std::uint64_t wordAt(const std::uint8_t* bytes)
{
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// The first and the last byte of a word that differs from zero, in memory order.
inline std::size_t firstByteOf(std::uint64_t difference)
{
    return static_cast<std::size_t>(std::endian::native == std::endian::little ? std::countr_zero(difference)
                                                                                 : std::countl_zero(difference)) /
           8;
}
inline std::size_t lastByteOf(std::uint64_t difference)
{
    return 7 - static_cast<std::size_t>(std::endian::native == std::endian::little ? std::countl_zero(difference)
                                                                                     : std::countr_zero(difference)) /
                   8;
}

#ifdef __SSE2__
inline __m128i blockAt(const std::uint8_t* bytes) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)); }

// One bit for each of sixteen bytes that differs, bit 0 for the first.
inline unsigned differingBytes(__m128i a, __m128i b)
{
    return static_cast<unsigned>(~_mm_movemask_epi8(_mm_cmpeq_epi8(a, b))) & 0xFFFFu;
}
#endif

// What a row is compared with: another row...
class OtherRow {
public:
    explicit OtherRow(const std::uint8_t* bytes) : bytes_(bytes) {}
    std::uint8_t byte(std::size_t at) const { return bytes_[at]; }
    std::uint64_t word(std::size_t at) const { return wordAt(bytes_ + at); }
#ifdef __SSE2__
    __m128i block(std::size_t at) const { return blockAt(bytes_ + at); }
#endif

private:
    const std::uint8_t* bytes_;
};

// ...or one byte value repeated.
class RepeatedByte {
public:
    explicit RepeatedByte(std::uint8_t value)
        : value_(value), word_(0x0101010101010101ULL * value)
#ifdef __SSE2__
          ,
          block_(_mm_set1_epi8(static_cast<char>(value)))
#endif
    {
    }
    std::uint8_t byte(std::size_t) const { return value_; }
    std::uint64_t word(std::size_t) const { return word_; }
#ifdef __SSE2__
    __m128i block(std::size_t) const { return block_; }
#endif

private:
    std::uint8_t value_;
    std::uint64_t word_;
#ifdef __SSE2__
    __m128i block_;
#endif
};

#ifdef __SSE2__
// One bit for each of the 64 bytes from `at` that differs, bit 0 for the first.
template <class Other>
[[gnu::always_inline]] inline std::uint64_t differingBytes64(const std::uint8_t* row, const Other& other,
                                                             std::size_t at)
{
    const auto same = [&](std::size_t from) {
        return static_cast<std::uint64_t>(
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(blockAt(row + from), other.block(from)))));
    };
    return ~(same(at) | same(at + 16) << 16 | same(at + 32) << 32 | same(at + 48) << 48);
}
#endif

// The first index below `length` where `row` differs from `other`;
// `length` when they are the same throughout. Most runs end within the
// first step, so a row is taken in the widest steps it allows, the last
// one overlapping bytes already known to be the same: one branch decides
// most runs, where narrower steps would take a different number of them
// for each run length and mispredict their end.
template <class Other>
[[gnu::always_inline]] inline std::size_t firstDifference(const std::uint8_t* row, const Other& other,
                                                          std::size_t length)
{
    std::size_t i = 0;
#ifdef __SSE2__
    if (length >= 64) {
        for (; i + 64 <= length; i += 64)
            if (const std::uint64_t differs = differingBytes64(row, other, i); differs != 0)
                return i + static_cast<std::size_t>(std::countr_zero(differs));
        if (i == length)
            return length;
        const std::uint64_t differs = differingBytes64(row, other, length - 64);
        return differs == 0 ? length : length - 64 + static_cast<std::size_t>(std::countr_zero(differs));
    }
    if (length >= 16) {
        for (; i + 16 <= length; i += 16)
            if (const unsigned differs = differingBytes(blockAt(row + i), other.block(i)); differs != 0)
                return i + static_cast<std::size_t>(std::countr_zero(differs));
        if (i == length)
            return length;
        const unsigned differs = differingBytes(blockAt(row + length - 16), other.block(length - 16));
        return differs == 0 ? length : length - 16 + static_cast<std::size_t>(std::countr_zero(differs));
    }
#endif
    for (; i + 8 <= length; i += 8)
        if (const std::uint64_t differs = wordAt(row + i) ^ other.word(i); differs != 0)
            return i + firstByteOf(differs);
    if (i == length)
        return length;
    if (length >= 8) {
        // The last word overlaps bytes already known to be the same.
        const std::uint64_t differs = wordAt(row + length - 8) ^ other.word(length - 8);
        return differs == 0 ? length : length - 8 + firstByteOf(differs);
    }
    for (; i < length; ++i)
        if (row[i] != other.byte(i))
            return i;
    return length;
}

// The last index where two rows known to differ differ; as firstDifference,
// in the widest steps the row allows, the last one overlapping bytes
// already known to be the same.
[[gnu::always_inline]] inline std::size_t lastDifference(const std::uint8_t* a, const std::uint8_t* b,
                                                         std::size_t width)
{
    std::size_t end = width;
#ifdef __SSE2__
    if (width >= 64) {
        const OtherRow other(b);
        for (; end >= 64; end -= 64)
            if (const std::uint64_t differs = differingBytes64(a, other, end - 64); differs != 0)
                return end - 64 + static_cast<std::size_t>(std::bit_width(differs)) - 1;
        return static_cast<std::size_t>(std::bit_width(differingBytes64(a, other, 0))) - 1;
    }
    if (width >= 16) {
        for (; end >= 16; end -= 16)
            if (const unsigned differs = differingBytes(blockAt(a + end - 16), blockAt(b + end - 16)); differs != 0)
                return end - 16 + static_cast<std::size_t>(std::bit_width(differs)) - 1;
        return static_cast<std::size_t>(std::bit_width(differingBytes(blockAt(a), blockAt(b)))) - 1;
    }
#endif
    for (; end >= 8; end -= 8)
        if (const std::uint64_t differs = wordAt(a + end - 8) ^ wordAt(b + end - 8); differs != 0)
            return end - 8 + lastByteOf(differs);
    if (width >= 8)
        return lastByteOf(wordAt(a) ^ wordAt(b));  // the bytes from `end` on are the same
    std::size_t i = end - 1;
    while (a[i] == b[i])
        --i;
    return i;
}

}  // namespace flyby
