// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
// The GIF image data encoder, read back with giflib's decoder: images of
// random, run-heavy and single-colour pixels, small and large enough to
// fill the code table many times, given in pieces of every size; and the
// run map the encoder finds the ends of runs with.

#include "displays/recorder/gif_encoder.hpp"
#include "displays/recorder/run_ends.hpp"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

using flyby::recorder::GifImageEncoder;

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Memory {
    Bytes bytes;
    std::size_t read = 0;
};

int writeToMemory(GifFileType* gif, const GifByteType* data, int size)
{
    auto* memory = static_cast<Memory*>(gif->UserData);
    memory->bytes.insert(memory->bytes.end(), data, data + size);
    return size;
}

int readFromMemory(GifFileType* gif, GifByteType* data, int size)
{
    auto* memory = static_cast<Memory*>(gif->UserData);
    const std::size_t n = std::min(static_cast<std::size_t>(size), memory->bytes.size() - memory->read);
    std::memcpy(data, memory->bytes.data() + memory->read, n);
    memory->read += n;
    return static_cast<int>(n);
}

bool putBlock(void* gif, const std::uint8_t* block)
{
    return EGifPutCodeNext(static_cast<GifFileType*>(gif), block) != GIF_ERROR;
}

// A one-image GIF whose data comes from the encoder, the pixels handed over
// `piece` at a time (0: all at once).
Bytes encodeGif(GifImageEncoder& encoder, const Bytes& pixels, int width, int height, int codeSize,
                std::size_t piece = 0)
{
    Memory memory;
    int error = 0;
    GifFileType* gif = EGifOpen(&memory, writeToMemory, &error);
    EXPECT_NE(gif, nullptr);
    ColorMapObject* map = GifMakeMapObject(1 << codeSize, nullptr);
    EXPECT_NE(EGifPutScreenDesc(gif, width, height, codeSize, 0, map), GIF_ERROR);
    EXPECT_NE(EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr), GIF_ERROR);
    encoder.start(codeSize, putBlock, gif);
    if (piece == 0)
        piece = pixels.size();
    for (std::size_t at = 0; at < pixels.size(); at += piece)
        encoder.add(pixels.data() + at, std::min(piece, pixels.size() - at));
    EXPECT_TRUE(encoder.finish());
    EXPECT_NE(EGifPutCodeNext(gif, nullptr), GIF_ERROR);
    EXPECT_NE(EGifCloseFile(gif, &error), GIF_ERROR);
    GifFreeMapObject(map);
    return memory.bytes;
}

// The pixels giflib decodes from a one-image GIF; empty when it cannot.
Bytes decodeGif(const Bytes& file)
{
    Memory memory{file, 0};
    int error = 0;
    GifFileType* gif = DGifOpen(&memory, readFromMemory, &error);
    if (gif == nullptr) {
        ADD_FAILURE() << "cannot open: " << GifErrorString(error);
        return {};
    }
    Bytes pixels;
    if (DGifSlurp(gif) != GIF_OK || gif->ImageCount != 1) {
        ADD_FAILURE() << "cannot decode: " << GifErrorString(gif->Error);
    } else {
        const SavedImage& image = gif->SavedImages[0];
        pixels.assign(image.RasterBits, image.RasterBits + image.ImageDesc.Width * image.ImageDesc.Height);
    }
    DGifCloseFile(gif, &error);
    return pixels;
}

struct Blocks {
    std::vector<Bytes> blocks;
    std::size_t failAfter = SIZE_MAX;
};

bool collect(void* context, const std::uint8_t* block)
{
    auto* blocks = static_cast<Blocks*>(context);
    blocks->blocks.emplace_back(block, block + 1 + block[0]);
    return blocks->blocks.size() < blocks->failAfter;
}

// How the strict decoder read one code.
struct CodeRead {
    int width;
    bool clear;
    std::size_t pixelsAfter;  // pixels decoded once the code is read
};

// A decoder stricter than giflib's, which stops at the last pixel: the
// data must end with the end code, read as wide as a decoder that follows
// the code table reads it, with nothing after it but the padding bits.
// Gives the pixels, or a message starting with '!'; with `reads`, how each
// code before the end code was read.
std::string strictDecode(const std::vector<Bytes>& blocks, int codeSize, Bytes& pixels,
                         std::vector<CodeRead>* reads = nullptr)
{
    Bytes data;
    for (const Bytes& block : blocks)
        data.insert(data.end(), block.begin() + 1, block.end());
    const unsigned clear = 1u << codeSize;
    // An entry is an earlier entry followed by one pixel.
    struct Entry {
        unsigned prefix;
        std::uint8_t first, last;
        std::size_t length;
    };
    std::vector<Entry> table;
    std::size_t bit = 0;
    int width = codeSize + 1;
    bool havePrevious = false;
    unsigned previous = 0;
    pixels.clear();
    // Appends the string of an entry, or of `previous` and its own first
    // pixel when the code is the one about to be made.
    const auto append = [&](unsigned code, bool next) {
        const Entry& e = table[next ? previous : code];
        const std::size_t at = pixels.size();
        pixels.resize(at + e.length + (next ? 1 : 0));
        if (next)
            pixels.back() = e.first;
        for (unsigned c = next ? previous : code, k = 0; k < e.length; ++k, c = table[c].prefix)
            pixels[at + e.length - 1 - k] = table[c].last;
    };
    for (;;) {
        if (bit + static_cast<std::size_t>(width) > data.size() * 8)
            return "!no end code";
        unsigned code = 0;
        for (int k = 0; k < width; ++k, ++bit)
            code |= ((data[bit / 8] >> (bit % 8)) & 1u) << k;
        if (code == clear + 1)
            break;
        if (reads != nullptr)
            reads->push_back({width, code == clear, pixels.size()});
        if (code == clear) {
            table.clear();
            for (unsigned i = 0; i < clear + 2; ++i)
                table.push_back({0, static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i), 1});
            width = codeSize + 1;
            havePrevious = false;
            continue;
        }
        if (table.empty())
            return "!no clear code first";
        const bool next = code == table.size() && havePrevious;
        if (code >= table.size() && !next)
            return "!code " + std::to_string(code) + " not in the table";
        append(code, next);
        if (havePrevious && table.size() < 4096) {
            const Entry& p = table[previous];
            table.push_back({previous, p.first, next ? p.first : table[code].first, p.length + 1});
            if (table.size() == (1u << width) && width < 12)
                ++width;
        }
        if (reads != nullptr)
            reads->back().pixelsAfter = pixels.size();
        previous = code;
        havePrevious = true;
    }
    if ((data.size() * 8 - bit) >= 8)
        return "!data after the end code";
    if (bit % 8 != 0 && (data.back() >> (bit % 8)) != 0)
        return "!padding not zero";
    return "ok";
}

// Runs of random colours with random lengths up to `longest`.
Bytes runs(std::size_t count, int colours, std::size_t longest, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> colour(0, colours - 1);
    std::uniform_int_distribution<std::size_t> length(1, longest);
    Bytes pixels;
    while (pixels.size() < count)
        pixels.insert(pixels.end(), std::min(length(random), count - pixels.size()),
                      static_cast<std::uint8_t>(colour(random)));
    return pixels;
}

// Black with thin lines of one colour, like the recorded frames.
Bytes lines(int width, int height, std::uint8_t colour)
{
    Bytes pixels(static_cast<std::size_t>(width) * height, 0);
    for (int y = 0; y < height; ++y)
        for (int k = 1; k <= 5; ++k) {
            const int x = (y * k + 37 * k * k) % width;
            pixels[static_cast<std::size_t>(y * width + x)] = colour;
        }
    return pixels;
}

struct ImageCase {
    const char* name;
    int width, height, codeSize;
    std::function<Bytes(std::size_t)> make;
};

void PrintTo(const ImageCase& c, std::ostream* os) { *os << c.name; }

class GifImageData : public ::testing::TestWithParam<ImageCase> {};

TEST_P(GifImageData, DecodesToThePixelsInAnyPieces)
{
    const ImageCase& c = GetParam();
    const Bytes pixels = c.make(static_cast<std::size_t>(c.width) * c.height);
    GifImageEncoder encoder;
    const Bytes whole = encodeGif(encoder, pixels, c.width, c.height, c.codeSize);
    ASSERT_TRUE(decodeGif(whole) == pixels);
    Blocks out;
    encoder.start(c.codeSize, collect, &out);
    encoder.add(pixels.data(), pixels.size());
    ASSERT_TRUE(encoder.finish());
    Bytes decoded;
    EXPECT_EQ(strictDecode(out.blocks, c.codeSize, decoded), "ok");
    // Where the pieces end changes nothing, runs across them included.
    for (std::size_t piece : {std::size_t{1}, std::size_t{7}, static_cast<std::size_t>(c.width)})
        EXPECT_TRUE(encodeGif(encoder, pixels, c.width, c.height, c.codeSize, piece) == whole) << piece;
}

INSTANTIATE_TEST_SUITE_P(
    Images, GifImageData,
    ::testing::Values(
        ImageCase{"onePixel", 1, 1, 2, [](std::size_t) { return Bytes{3}; }},
        ImageCase{"oneColour", 640, 400, 4, [](std::size_t n) { return Bytes(n, 9); }},
        // More than 4096 repeat strings of one colour: the table fills
        // with them alone.
        ImageCase{"oneColourPastAFullTable", 3000, 3000, 2, [](std::size_t n) { return Bytes(n, 0); }},
        ImageCase{"randomTwoColours", 300, 200, 2, [](std::size_t n) { return runs(n, 2, 1, 1); }},
        ImageCase{"randomSixteenColours", 257, 311, 4, [](std::size_t n) { return runs(n, 16, 1, 2); }},
        ImageCase{"randomByteColours", 400, 300, 8, [](std::size_t n) { return runs(n, 256, 1, 3); }},
        ImageCase{"shortRuns", 500, 500, 3, [](std::size_t n) { return runs(n, 8, 12, 4); }},
        ImageCase{"longRuns", 640, 400, 4, [](std::size_t n) { return runs(n, 3, 3000, 5); }},
        ImageCase{"runsOfManyColours", 1000, 700, 8, [](std::size_t n) { return runs(n, 256, 40, 6); }},
        ImageCase{"thinLines", 640, 400, 4, [](std::size_t) { return lines(640, 400, 12); }}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// The same image with giflib's own encoder.
Bytes encodeWithGiflib(const Bytes& pixels, int width, int height, int codeSize)
{
    Memory memory;
    int error = 0;
    GifFileType* gif = EGifOpen(&memory, writeToMemory, &error);
    EXPECT_NE(gif, nullptr);
    ColorMapObject* map = GifMakeMapObject(1 << codeSize, nullptr);
    EXPECT_NE(EGifPutScreenDesc(gif, width, height, codeSize, 0, map), GIF_ERROR);
    EXPECT_NE(EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr), GIF_ERROR);
    Bytes line(pixels);
    EXPECT_NE(EGifPutLine(gif, line.data(), static_cast<int>(line.size())), GIF_ERROR);
    EXPECT_NE(EGifCloseFile(gif, &error), GIF_ERROR);
    GifFreeMapObject(map);
    return memory.bytes;
}

// One pixel of colour `mark`, then a run of `background` one longer each
// time, over and over: the strings of the table that end in a run grow in
// chains, which the encoder jumps along.
Bytes growingRuns(std::size_t count, std::uint8_t background, std::uint8_t mark, std::size_t longest)
{
    Bytes pixels;
    for (std::size_t n = 1; pixels.size() < count; n = n % longest + 1) {
        pixels.push_back(mark);
        pixels.insert(pixels.end(), std::min(n, count - pixels.size()), background);
    }
    pixels.resize(count);
    return pixels;
}

class GifImageCodes : public ::testing::TestWithParam<ImageCase> {};

// Images too small to fill the code table: every string is the longest
// the table has, as with giflib's encoder, so the files are equal.
TEST_P(GifImageCodes, AreTheLongestMatchesAsGiflibMakes)
{
    const ImageCase& c = GetParam();
    const Bytes pixels = c.make(static_cast<std::size_t>(c.width) * c.height);
    GifImageEncoder encoder;
    for (std::size_t piece : {std::size_t{0}, std::size_t{5}, static_cast<std::size_t>(c.width)})
        EXPECT_TRUE(encodeGif(encoder, pixels, c.width, c.height, c.codeSize, piece) ==
                    encodeWithGiflib(pixels, c.width, c.height, c.codeSize))
            << piece;
}

INSTANTIATE_TEST_SUITE_P(
    Images, GifImageCodes,
    ::testing::Values(
        ImageCase{"thinLines", 160, 100, 4, [](std::size_t) { return lines(160, 100, 12); }},
        ImageCase{"shortRuns", 60, 40, 3, [](std::size_t n) { return runs(n, 8, 12, 4); }},
        ImageCase{"growingRunsAfterAPixel", 400, 300, 2, [](std::size_t n) { return growingRuns(n, 0, 1, 90); }},
        ImageCase{"growingRunsOfAColour", 300, 200, 4, [](std::size_t n) { return growingRuns(n, 7, 0, 60); }},
        ImageCase{"growingRunsCutShort", 97, 61, 3, [](std::size_t n) { return growingRuns(n, 0, 5, 13); }}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(GifImageData, EveryLengthEndsOnTheRightCodeWidth)
{
    // The end code follows the code width through each widening and a full
    // table. The images are the beginnings of one picture, which are coded
    // as the picture is up to their last code: they are cut where a code
    // ends and one pixel later, a few codes before and after every place
    // where the picture's codes widen or the table starts over, so that the
    // last code falls on each side of every widening and of the clear.
    GifImageEncoder encoder;
    for (int codeSize : {2, 4, 8}) {
        // Random pixels of few colours make short codes; the picture is
        // long enough to fill the table twice.
        const Bytes picture = runs(30000, std::min(1 << codeSize, 16), 1,
                                   static_cast<unsigned>(codeSize));
        Blocks whole;
        encoder.start(codeSize, collect, &whole);
        encoder.add(picture.data(), picture.size());
        ASSERT_TRUE(encoder.finish());
        Bytes decoded;
        std::vector<CodeRead> reads;
        ASSERT_EQ(strictDecode(whole.blocks, codeSize, decoded, &reads), "ok") << "code size " << codeSize;
        ASSERT_TRUE(decoded == picture) << "code size " << codeSize;

        std::set<std::size_t> lengths;
        for (std::size_t n = 1; n <= 40; ++n)
            lengths.insert(n);
        // Up to the first widening after the table has started over.
        int widenings = 0, clears = 0;
        for (std::size_t i = 1; i < reads.size() && !(clears > 0 && widenings > 11 - codeSize); ++i) {
            if (reads[i].width == reads[i - 1].width && !reads[i].clear)
                continue;
            widenings += reads[i].width > reads[i - 1].width;
            clears += reads[i].clear;
            for (std::size_t j = i > 3 ? i - 3 : 0; j < std::min(i + 3, reads.size()); ++j) {
                const std::size_t end = reads[j].pixelsAfter;
                if (end > 0 && end < picture.size()) {
                    lengths.insert(end);
                    lengths.insert(end + 1);
                }
            }
        }
        // Every width from one above the code size to 12, the clear of the
        // full table and the first widening after it.
        ASSERT_EQ(widenings, 12 - codeSize) << "code size " << codeSize;
        ASSERT_EQ(clears, 1) << "code size " << codeSize;

        for (const std::size_t length : lengths) {
            const Bytes pixels(picture.begin(), picture.begin() + static_cast<std::ptrdiff_t>(length));
            Blocks out;
            encoder.start(codeSize, collect, &out);
            encoder.add(pixels.data(), pixels.size());
            ASSERT_TRUE(encoder.finish());
            ASSERT_EQ(strictDecode(out.blocks, codeSize, decoded), "ok")
                << "code size " << codeSize << ", length " << length;
            ASSERT_TRUE(decoded == pixels) << "code size " << codeSize << ", length " << length;
        }
    }
}

TEST(GifImageData, BitsAboveTheCodeSizeAreIgnored)
{
    Bytes pixels = runs(5000, 256, 30, 7);
    GifImageEncoder encoder;
    const Bytes decoded = decodeGif(encodeGif(encoder, pixels, 100, 50, 3));
    for (std::uint8_t& p : pixels)
        p &= 7;
    EXPECT_TRUE(decoded == pixels);
}

TEST(GifImageData, SubBlocksAreFullButTheLast)
{
    const Bytes pixels = runs(200000, 16, 3, 8);
    GifImageEncoder encoder;
    Blocks out;
    encoder.start(4, collect, &out);
    encoder.add(pixels.data(), pixels.size());
    ASSERT_TRUE(encoder.finish());
    ASSERT_GT(out.blocks.size(), 2u);
    for (std::size_t i = 0; i < out.blocks.size(); ++i) {
        const Bytes& block = out.blocks[i];
        ASSERT_GE(block[0], 1);
        if (i + 1 < out.blocks.size()) {
            ASSERT_EQ(block[0], 255) << "block " << i;
        }
    }
}

TEST(GifImageData, AFailedWriteStopsTheOutputAndIsReported)
{
    const Bytes pixels = runs(200000, 16, 3, 9);
    GifImageEncoder encoder;
    Blocks out;
    out.failAfter = 2;
    encoder.start(4, collect, &out);
    encoder.add(pixels.data(), pixels.size());
    EXPECT_FALSE(encoder.finish());
    EXPECT_EQ(out.blocks.size(), 2u);
    // The next image starts clean.
    Blocks again;
    encoder.start(4, collect, &again);
    encoder.add(pixels.data(), 100);
    EXPECT_TRUE(encoder.finish());
}

// A row handed over once for several repetitions codes as the same row
// handed over each time, for rows shorter and longer than one run map.
TEST(GifImageData, ARepeatedRowCodesAsTheRowGivenEachTime)
{
    GifImageEncoder encoder;
    for (const std::size_t width : {std::size_t{1}, std::size_t{5}, std::size_t{640}, std::size_t{4096},
                                    std::size_t{5000}}) {
        const Bytes row = runs(width, 4, 70, static_cast<unsigned>(width));
        for (const int times : {1, 2, 4, 7}) {
            Blocks once, each;
            encoder.start(2, collect, &once);
            encoder.add(row.data(), row.size(), times);
            encoder.add(row.data(), row.size(), times);
            ASSERT_TRUE(encoder.finish());
            encoder.start(2, collect, &each);
            for (int k = 0; k < 2 * times; ++k)
                encoder.add(row.data(), row.size());
            ASSERT_TRUE(encoder.finish());
            EXPECT_TRUE(once.blocks == each.blocks) << width << " x" << times;
        }
    }
}

// Where each run of a piece ends, against a plain scan: pieces of every
// length around the steps the map is made in, with runs from one pixel to
// longer than a word of the map.
TEST(RunEnds, GiveTheEndOfTheRunAtEveryPixel)
{
    flyby::recorder::RunEnds ends;
    for (const std::size_t count : {1, 2, 15, 16, 17, 18, 31, 63, 64, 65, 66, 80, 81, 129, 640, 4031, 4095, 4096}) {
        for (const std::size_t longest : {std::size_t{1}, std::size_t{3}, std::size_t{70}, std::size_t{5000}}) {
            const Bytes pixels = runs(count, 3, longest, static_cast<unsigned>(count * 7 + longest));
            ends.mark(pixels.data(), count);
            std::size_t end = count;
            for (std::size_t at = count; at-- > 0;) {
                if (at + 1 < count && pixels[at] != pixels[at + 1])
                    end = at + 1;
                ASSERT_EQ(ends.end(at), end) << "count " << count << ", longest " << longest << ", at " << at;
            }
        }
    }
}

}  // namespace
