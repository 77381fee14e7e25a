// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
// The LZW encoder's tables and its run shortcut; see gif_encoder.hpp for
// how the chains of runs are kept.

#include "displays/recorder/gif_encoder.hpp"

#include <algorithm>
#include <cstring>


namespace flyby::recorder {

namespace {

constexpr unsigned maxAlphabet = 256;
constexpr std::size_t runStride = GifImageEncoder::tableSize + 1;
// Shorter chains are followed pixel by pixel.
constexpr std::size_t jumpAtLeast = 4;

}  // namespace

GifImageEncoder::GifImageEncoder()
    : children_(std::make_unique_for_overwrite<std::uint16_t[]>(static_cast<std::size_t>(tableSize) * maxAlphabet)),
      ends_(std::make_unique_for_overwrite<std::uint16_t[]>(static_cast<std::size_t>(tableSize) * maxAlphabet)),
      chainOf_(std::make_unique_for_overwrite<std::uint16_t[]>(tableSize)),
      placeOf_(std::make_unique_for_overwrite<std::uint16_t[]>(tableSize)),
      lastOf_(std::make_unique_for_overwrite<std::uint8_t[]>(tableSize)),
      back8_(std::make_unique_for_overwrite<std::uint16_t[]>(tableSize)),
      ahead8_(std::make_unique_for_overwrite<std::uint16_t[]>(tableSize)),
      runs_(std::make_unique_for_overwrite<std::uint16_t[]>(runStride * maxAlphabet)),
      longestRun_(std::make_unique_for_overwrite<std::uint16_t[]>(maxAlphabet))
{
}

void GifImageEncoder::start(int minimumCodeSize, Sink sink, void* context)
{
    minimumCodeSize_ = std::clamp(minimumCodeSize, 2, 8);
    alphabet_ = 1u << minimumCodeSize_;
    mask_ = alphabet_ - 1;
    clearCode_ = alphabet_;
    sink_ = sink;
    context_ = context;
    ok_ = true;
    bits_ = 0;
    bitCount_ = 0;
    outUsed_ = 0;
    started_ = false;
    heldRun_ = 0;
    reset();
    emit(clearCode_);
}

void GifImageEncoder::reset()
{
    nextCode_ = clearCode_ + 2;
    codeBits_ = minimumCodeSize_ + 1;
    widenAt_ = 1u << codeBits_;
    std::fill_n(children_.get(), static_cast<std::size_t>(alphabet_) * alphabet_, std::uint16_t{0});
    std::fill_n(ends_.get(), static_cast<std::size_t>(alphabet_) * alphabet_, std::uint16_t{0});
    for (unsigned pixel = 0; pixel < alphabet_; ++pixel) {
        chainOf_[pixel] = noChain;
        placeOf_[pixel] = 0;
        lastOf_[pixel] = static_cast<std::uint8_t>(pixel);
        runs_[pixel * runStride + 1] = static_cast<std::uint16_t>(pixel);
        longestRun_[pixel] = 1;
    }
}

void GifImageEncoder::flushBlocks(bool all)
{
    std::size_t done = 0;
    while (outUsed_ - done >= 255 || (all && done < outUsed_)) {
        const std::size_t length = std::min<std::size_t>(255, outUsed_ - done);
        block_[0] = static_cast<std::uint8_t>(length);
        std::memcpy(block_ + 1, out_ + done, length);
        if (ok_)
            ok_ = sink_(context_, block_);
        done += length;
    }
    std::memmove(out_, out_ + done, outUsed_ - done);
    outUsed_ -= done;
}

void GifImageEncoder::newCode(unsigned code)
{
    const std::size_t at = static_cast<std::size_t>(code) << minimumCodeSize_;
    std::uint16_t* row = children_.get() + at;
    std::uint16_t* ends = ends_.get() + at;
    // The usual alphabets (a frame has black and one or two colours) clear
    // their rows with a store or two of a fixed size.
    switch (alphabet_) {
    case 4:
        std::memset(row, 0, 4 * sizeof *row);
        std::memset(ends, 0, 4 * sizeof *ends);
        break;
    case 8:
        std::memset(row, 0, 8 * sizeof *row);
        std::memset(ends, 0, 8 * sizeof *ends);
        break;
    case 16:
        std::memset(row, 0, 16 * sizeof *row);
        std::memset(ends, 0, 16 * sizeof *ends);
        break;
    default:
        std::fill_n(row, alphabet_, std::uint16_t{0});
        std::fill_n(ends, alphabet_, std::uint16_t{0});
    }
    // The decoder reads the code after this one as wide as this one needs.
    if (code == widenAt_) {
        ++codeBits_;
        widenAt_ = codeBits_ < maxCodeBits ? 1u << codeBits_ : 0;
    }
    nextCode_ = code + 1;
}

void GifImageEncoder::newChild(std::uint16_t* child, unsigned prefix, unsigned pixel)
{
    const unsigned code = nextCode_;
    *child = static_cast<std::uint16_t>(code);
    lastOf_[code] = static_cast<std::uint8_t>(pixel);
    ahead8_[code] = 0;
    if (lastOf_[prefix] != pixel) {
        // The first string of the chain of (prefix, pixel).
        chainOf_[code] = static_cast<std::uint16_t>(prefix);
        placeOf_[code] = 1;
        ends_[(static_cast<std::size_t>(prefix) << minimumCodeSize_) | pixel] = static_cast<std::uint16_t>(code);
    } else if (const unsigned base = chainOf_[prefix]; base != noChain) {
        // The prefix was its chain's longest string (else this string
        // would be in the table), and this one now is.
        const unsigned place = placeOf_[prefix] + 1u;
        chainOf_[code] = static_cast<std::uint16_t>(base);
        placeOf_[code] = static_cast<std::uint16_t>(place);
        if (place > 8) {
            const unsigned back = children_[(static_cast<std::size_t>(back8_[prefix]) << minimumCodeSize_) | pixel];
            back8_[code] = static_cast<std::uint16_t>(back);
            ahead8_[back] = static_cast<std::uint16_t>(code);
        } else if (place == 8) {
            back8_[code] = static_cast<std::uint16_t>(base);
        }
        ends_[(static_cast<std::size_t>(base) << minimumCodeSize_) | pixel] = static_cast<std::uint16_t>(code);
    } else {
        chainOf_[code] = noChain;
        placeOf_[code] = 0;
    }
    newCode(code);
}

void GifImageEncoder::restartTable()
{
    // The table is full: start it over rather than keep it frozen.
    emit(clearCode_);
    reset();
}

// The current string is runPixel_ repeated runLength_ times; `length` more
// of that pixel follow. A string of n repeats has a code whenever one of
// n + 1 has, so the longest match is the longest repeat there is, or the
// rest of the run when that is shorter.
void GifImageEncoder::addRun(std::size_t length)
{
    const unsigned pixel = runPixel_;
    std::uint16_t* run = runs_.get() + pixel * runStride;
    std::size_t matched = runLength_;
    for (;;) {
        const std::size_t longest = longestRun_[pixel];
        const std::size_t step = std::min(length, longest - matched);
        matched += step;
        length -= step;
        if (length == 0)
            break;
        emit(run[longest]);
        if (nextCode_ < tableSize) {
            run[longest + 1] = static_cast<std::uint16_t>(nextCode_);
            chainOf_[nextCode_] = noChain;
            placeOf_[nextCode_] = 0;
            lastOf_[nextCode_] = static_cast<std::uint8_t>(pixel);
            longestRun_[pixel] = static_cast<std::uint16_t>(longest + 1);
            newCode(nextCode_);
        } else {
            restartTable();
        }
        matched = 1;
        --length;
    }
    runLength_ = matched;
    prefix_ = run[matched];
}

// Where the string goes on along a run of `pixel`, it can jump to the end
// of the chain it is on when the run lasts that long.
[[gnu::always_inline]] inline unsigned GifImageEncoder::followChain(unsigned prefix, unsigned pixel, unsigned child,
                                                                    std::size_t at, std::size_t& step) const
{
    const int shift = minimumCodeSize_;
    unsigned base = prefix;
    unsigned place = 0;
    if (lastOf_[prefix] == pixel) {
        base = chainOf_[prefix];
        place = placeOf_[prefix];
    }
    if (base == noChain)
        return child;
    const unsigned last = ends_[(static_cast<std::size_t>(base) << shift) | pixel];
    const std::size_t ahead = placeOf_[last] - place;
    if (ahead < jumpAtLeast)
        return child;
    const std::size_t run = std::min(runEnds_.end(at) - at, ahead);
    step = run;
    if (run == ahead)
        return last;
    // The chain is longer than the run: go along it without looking at the
    // pixels again.
    unsigned next = child;
    std::size_t k = 1;
    for (; k + 8 <= run; k += 8)
        next = ahead8_[next];
    for (; k < run; ++k)
        next = children_[(static_cast<std::size_t>(next) << shift) | pixel];
    return next;
}

void GifImageEncoder::add(const std::uint8_t* pixels, std::size_t count, int times)
{
    if (count == 0)
        return;
    if (count <= RunEnds::maxPixels) {
        runEnds_.mark(pixels, count);
        for (int k = 0; k < times; ++k)
            addPiece(pixels, count);
        return;
    }
    for (int k = 0; k < times; ++k) {
        for (std::size_t done = 0; done < count;) {
            const std::size_t piece = std::min(count - done, RunEnds::maxPixels);
            runEnds_.mark(pixels + done, piece);
            addPiece(pixels + done, piece);
            done += piece;
        }
    }
}

void GifImageEncoder::addPiece(const std::uint8_t* pixels, std::size_t count)
{
    const std::uint8_t* p = pixels;
    const std::uint8_t* const end = pixels + count;
    if (p == end)
        return;
    if (!started_) {
        prefix_ = *p++ & mask_;
        runPixel_ = prefix_;
        runLength_ = 1;
        started_ = true;
    }
    const unsigned mask = mask_;
    const int shift = minimumCodeSize_;
    std::uint16_t* const children = children_.get();
    while (p != end) {
        if (runLength_ != 0) {
            // A run that reaches the end of the pixels is added only once it
            // ends: runs go on from row to row, and adding one in pieces
            // gives the same codes for more work.
            const auto at = static_cast<std::size_t>(p - pixels);
            const std::size_t run = *p == runPixel_ ? runEnds_.end(at) - at : 0;
            p += run;
            if (p == end) {
                heldRun_ += run;
                return;
            }
            if (heldRun_ + run != 0) {
                addRun(heldRun_ + run);
                heldRun_ = 0;
            }
        }
        // Off the run: extend the string while the table has it. (A pixel
        // with bits above its colour number can still match the run's
        // pixel here; it then gets a code of its own, which costs only
        // compression.)
        unsigned prefix = prefix_;
        unsigned pixel = *p & mask;
        std::uint16_t* child = children + ((static_cast<std::size_t>(prefix) << shift) | pixel);
        while (*child != 0) {
            std::size_t step = 1;
            prefix = followChain(prefix, pixel, *child, static_cast<std::size_t>(p - pixels), step);
            p += step;
            if (p == end) {
                prefix_ = prefix;
                runLength_ = 0;
                return;
            }
            pixel = *p & mask;
            child = children + ((static_cast<std::size_t>(prefix) << shift) | pixel);
        }
        ++p;
        emit(prefix);
        if (nextCode_ < tableSize)
            newChild(child, prefix, pixel);
        else
            restartTable();
        prefix_ = pixel;
        runPixel_ = pixel;
        runLength_ = 1;
    }
}

bool GifImageEncoder::finish()
{
    if (started_) {
        if (heldRun_ != 0)
            addRun(heldRun_);
        heldRun_ = 0;
        emit(prefix_);
        // The decoder makes an entry of this code too before it reads the
        // end code, and widens its codes for it the same way.
        if (nextCode_ < tableSize && nextCode_ == (1u << codeBits_) && codeBits_ < maxCodeBits)
            ++codeBits_;
    }
    emit(clearCode_ + 1);
    while (bitCount_ > 0) {
        out_[outUsed_++] = static_cast<std::uint8_t>(bits_);
        bits_ >>= 8;
        bitCount_ -= 8;
    }
    bitCount_ = 0;
    flushBlocks(true);
    started_ = false;
    return ok_;
}

}  // namespace flyby::recorder
