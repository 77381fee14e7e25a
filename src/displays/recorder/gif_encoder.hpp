// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#pragma once
// GIF image data: the variable-width LZW codes of one image, packed low bit
// first into data sub-blocks of at most 255 bytes. The pixels come in
// pieces of any length (a row, or a widened row and how often it repeats);
// every table is allocated when the encoder is made, so an image costs no
// allocation.
//
// Long runs of one colour, which line pictures are mostly made of, take a
// shortcut: the all-one-colour strings of the code table are kept in order
// of length, so a run is cut into the same codes the ordinary longest-match
// search would give without looking each of its pixels up; a string that
// goes on along a run after other pixels jumps along its chain the same way.
// Where runs end comes from a bit map of each piece (run_ends.hpp); nothing
// else is used beyond the standard library, and nothing is written here but
// through the sink.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "displays/recorder/run_ends.hpp"

namespace flyby::recorder {

class GifImageEncoder {
public:
    // Receives each finished sub-block: block[0] is its length (1 to 255),
    // the data follows. Returns false when it could not be written; the
    // encoder then hands out nothing more and finish() reports it.
    using Sink = bool (*)(void* context, const std::uint8_t* block);

    static constexpr int maxCodeBits = 12;
    static constexpr int tableSize = 1 << maxCodeBits;

    GifImageEncoder();

    // Starts an image whose pixels are colour numbers below
    // 2^minimumCodeSize (2 to 8, as written before the image data);
    // higher bits of a pixel are ignored.
    void start(int minimumCodeSize, Sink sink, void* context);
    // The next pixels of the image, in order, `times` times over (a row of
    // a scaled picture; its runs are then found only once).
    void add(const std::uint8_t* pixels, std::size_t count, int times = 1);
    // Writes the last codes and the partly filled sub-block; the caller
    // still ends the data with the empty sub-block. Returns whether every
    // sub-block was written.
    bool finish();

private:
    void reset();
    // Without a branch on whether 32 bits are complete, which code widths
    // make as good as random: the low four bytes are always stored, and
    // kept only when they are.
    void emit(unsigned code)
    {
        bits_ |= static_cast<std::uint64_t>(code) << bitCount_;
        bitCount_ += codeBits_;
        storeLow32();
        const int full = bitCount_ >> 5;  // 0 or 1: never more than 31 + 12 bits
        outUsed_ += static_cast<std::size_t>(4 * full);
        bits_ >>= 32 * full;
        bitCount_ -= 32 * full;
        if (outUsed_ >= outBlocks * 255)
            flushBlocks(false);
    }
    void storeLow32()
    {
        const auto low = static_cast<std::uint32_t>(bits_);
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(out_ + outUsed_, &low, sizeof low);
        } else {
            for (std::size_t i = 0; i < 4; ++i)
                out_[outUsed_ + i] = static_cast<std::uint8_t>(low >> (8 * i));
        }
    }
    // A clear code, and the table as it starts.
    void restartTable();
    // Takes `code` as the next table entry.
    void newCode(unsigned code);
    // Takes the next code for `prefix` followed by `pixel`, whose entry in
    // children_ is `child`.
    void newChild(std::uint16_t* child, unsigned prefix, unsigned pixel);
    // Hands out the full sub-blocks of out_ (and with `all`, the rest).
    void flushBlocks(bool all);
    // At most RunEnds::maxPixels of them, with runEnds_ made for them.
    void addPiece(const std::uint8_t* pixels, std::size_t count);
    void addRun(std::size_t length);
    // The string `prefix` followed by `pixel`, the pixel at `at` of the
    // piece, is in the table as `child`. Gives the longest string that goes
    // on from there without a look-up for each pixel, and in `step` how
    // many pixels from `at` it covers (1 when it is `child` itself).
    unsigned followChain(unsigned prefix, unsigned pixel, unsigned child, std::size_t at, std::size_t& step) const;

    // children_[code * alphabet_ + pixel]: the code of the string `code`
    // followed by `pixel`, or 0 (no string has code 0 as an extension).
    std::unique_ptr<std::uint16_t[]> children_;
    // Strings that end in a run: a code B followed by pixel s repeated n
    // times (B not ending in s) is at place n of the chain of (B, s).
    // ends_[B * alphabet_ + s] is the code of the chain's longest string,
    // or 0 when it has none; chainOf_[code] is B (noChain for codes that
    // are one pixel repeated), placeOf_[code] is n, lastOf_[code] is s.
    // A match going along a run can then jump to the chain's end.
    static constexpr std::uint16_t noChain = 0xFFFF;
    std::unique_ptr<std::uint16_t[]> ends_;
    std::unique_ptr<std::uint16_t[]> chainOf_;
    std::unique_ptr<std::uint16_t[]> placeOf_;
    std::unique_ptr<std::uint8_t[]> lastOf_;
    // For a code at place n of a chain: back8_ the code at place n - 8
    // (place 0 being B; for n of 8 or more), ahead8_ the code at place
    // n + 8, or 0 while there is none. Going along a chain then takes
    // one step for eight pixels.
    std::unique_ptr<std::uint16_t[]> back8_;
    std::unique_ptr<std::uint16_t[]> ahead8_;
    // runs_[pixel * (tableSize + 1) + n]: the code of `pixel` repeated n
    // times, for n up to longestRun_[pixel].
    std::unique_ptr<std::uint16_t[]> runs_;
    std::unique_ptr<std::uint16_t[]> longestRun_;

    RunEnds runEnds_;    // of the piece being added

    Sink sink_ = nullptr;
    void* context_ = nullptr;
    bool ok_ = true;

    int minimumCodeSize_ = 2;
    unsigned alphabet_ = 4;
    unsigned mask_ = 3;
    unsigned clearCode_ = 4;
    unsigned nextCode_ = 6;
    int codeBits_ = 3;
    unsigned widenAt_ = 8;  // the code that makes codes one bit wider; 0 once they are widest

    bool started_ = false;  // whether a string is being matched
    unsigned prefix_ = 0;   // the code of the string matched so far
    unsigned runPixel_ = 0;
    std::size_t runLength_ = 0;  // when the string is runPixel_ repeated: how often; else 0
    std::size_t heldRun_ = 0;    // more of runPixel_ that follow the string, not yet added

    // Codes not yet in out_, low bits first.
    std::uint64_t bits_ = 0;
    int bitCount_ = 0;
    // Packed codes not yet handed out, several sub-blocks at a time.
    static constexpr std::size_t outBlocks = 16;
    std::uint8_t out_[outBlocks * 255 + 8] = {};
    std::size_t outUsed_ = 0;
    std::uint8_t block_[256] = {};
};

}  // namespace flyby::recorder
