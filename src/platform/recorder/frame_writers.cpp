/*
 * Turns the program's screens into an animated GIF, a set of numbered PNG files or a raw Y4M
 * stream, all behind the FrameWriter interface. The path or the caller decides the format, and the
 * writer made for it takes the frames one by one, then finish, then commit to put the result in
 * its place; each destructor calls discard for a run that was given up. The GIF writer runs one
 * frame behind, because a frame's delay is known only when a different frame arrives, so finish
 * must run before commit. The comparison helpers at the top serve that writer by finding which
 * pixels changed.
 */
#include "platform/recorder/frame_writers.hpp"

#include <fcntl.h>
#include <gif_lib.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "platform/recorder/gif_encoder.hpp"
#include "platform/recorder/output_file.hpp"

namespace flyby::recorder {

namespace {

constexpr std::size_t frameBytes = static_cast<std::size_t>(screenWidth) * screenHeight;

// Changes ASCII letters only, so the result does not depend on the locale.
std::string lowerCase(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// The extension of the last part of a path, dot included; empty when none.
std::string extensionOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    const auto dot = path.find_last_of('.');
    // No extension where the dot belongs to a directory ("a.b/clip"), ends the path ("clip.") or
    // begins the file name ("a/.gif", where dot is 2 and slash + 1 is 2).
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot + 1 == path.size() ||
        dot == (slash == std::string::npos ? 0 : slash + 1))
        return {};
    return path.substr(dot);
}

PixelBox unite(PixelBox a, const PixelBox& b)
{
    a.include(b);
    return a;
}

// Screen columns, both ends included. A row without a difference is stored as {0, -1}.
struct RowSpan {
    int first, last;
};
using RowSpans = std::array<RowSpan, screenHeight>;

const std::uint8_t* rowAt(const std::uint8_t* pixels, int y) { return pixels + static_cast<std::size_t>(y) * screenWidth; }
std::uint8_t* rowAt(std::uint8_t* pixels, int y) { return pixels + static_cast<std::size_t>(y) * screenWidth; }

// Rows are compared eight bytes at a time, and the byte that differs is
// found from the bits of the difference: the boxes can span most of the
// screen and this runs for every recorded frame.
std::uint64_t word(const std::uint8_t* bytes)
{
    // Copying through memcpy lets the address have any alignment; the rows start at whatever
    // column the box does.
    std::uint64_t w;
    std::memcpy(&w, bytes, sizeof w);
    return w;
}

// The first and the last byte of a word that differs from zero, in memory order.
std::size_t firstByte(std::uint64_t difference)
{
    // The difference must not be zero. On a little-endian machine 0x00FF0000 has 16 trailing
    // zeros, and 16 / 8 gives byte 2.
    return static_cast<std::size_t>(std::endian::native == std::endian::little ? std::countr_zero(difference)
                                                                                 : std::countl_zero(difference)) /
           8;
}
std::size_t lastByte(std::uint64_t difference)
{
    // The same 0x00FF0000 as a 64-bit word has 40 leading zeros, so 7 - 40 / 8 gives byte 2 again.
    return 7 - static_cast<std::size_t>(std::endian::native == std::endian::little ? std::countl_zero(difference)
                                                                                     : std::countr_zero(difference)) /
                   8;
}

// Whether 32 bytes are equal.
bool sameBlock(const std::uint8_t* a, const std::uint8_t* b)
{
#ifdef __SSE2__
    const auto load = [](const std::uint8_t* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); };
    // Each comparison sets equal bytes to 0xFF. After the AND a byte survives only if it was equal
    // in both halves, so a full mask of 16 bits means all 32 bytes match.
    const __m128i equal = _mm_and_si128(_mm_cmpeq_epi8(load(a), load(b)), _mm_cmpeq_epi8(load(a + 16), load(b + 16)));
    return _mm_movemask_epi8(equal) == 0xFFFF;
#else
    return ((word(a) ^ word(b)) | (word(a + 8) ^ word(b + 8)) | (word(a + 16) ^ word(b + 16)) |
            (word(a + 24) ^ word(b + 24))) == 0;
#endif
}

// The first index where two rows differ; `width` when they are equal.
std::size_t firstDifference(const std::uint8_t* a, const std::uint8_t* b, std::size_t width)
{
    std::size_t i = 0;
    // Stops at the first block that differs or when fewer than 32 bytes remain; the word loop
    // below then finds the place within it.
    while (i + 32 <= width && sameBlock(a + i, b + i))
        i += 32;
    for (; i + 8 <= width; i += 8)
        if (const std::uint64_t d = word(a + i) ^ word(b + i); d != 0)
            return i + firstByte(d);
    // Finishes a width that is no multiple of 8 without a byte loop. For 45 equal bytes the block
    // ends at 32 and the word at 40, and the last word covers 37 to 44.
    if (width >= 8) {
        // The last word overlaps bytes already known to be equal.
        const std::uint64_t d = word(a + width - 8) ^ word(b + width - 8);
        return d != 0 ? width - 8 + firstByte(d) : width;
    }
    // Reached only by rows narrower than 8 bytes, for which no word can be read without leaving
    // the row.
    for (; i < width; ++i)
        if (a[i] != b[i])
            return i;
    return width;
}

// The last index where two rows known to differ differ.
std::size_t lastDifference(const std::uint8_t* a, const std::uint8_t* b, std::size_t width)
{
    // One past the last byte still in question: everything from here on is known to be equal. For
    // width 45 with the only difference at byte 3, it goes from 45 to 13 to 5, and the first word
    // then gives 3.
    std::size_t end = width;
    while (end >= 32 && sameBlock(a + end - 32, b + end - 32))
        end -= 32;
    for (; end >= 8; end -= 8)
        if (const std::uint64_t d = word(a + end - 8) ^ word(b + end - 8); d != 0)
            return end - 8 + lastByte(d);
    if (width >= 8)
        return lastByte(word(a) ^ word(b));  // the bytes from `end` on are equal
    // Here the width is under 8. The loop has no lower bound of its own and ends only because the
    // rows are known to differ, so the caller must have run firstDifference first.
    std::size_t i = end - 1;
    while (a[i] == b[i])
        --i;
    return i;
}

// The smallest box holding every pixel in which two frames differ; they
// can only differ inside `bound`. Gives each row's differing span in
// `spans` (first > last where the row is the same).
PixelBox changedBox(const std::uint8_t* a, const std::uint8_t* b, const PixelBox& bound, RowSpans& spans)
{
    PixelBox changed;
    if (bound.empty())
        return changed;
    const auto width = static_cast<std::size_t>(bound.right - bound.left + 1);
    for (int y = bound.top; y <= bound.bottom; ++y) {
        const std::uint8_t* rowA = rowAt(a, y) + bound.left;
        const std::uint8_t* rowB = rowAt(b, y) + bound.left;
        // Indexed by screen row. Rows outside the bound keep what an earlier call left there, so
        // spans may be read only for rows inside the box returned.
        RowSpan& span = spans[static_cast<std::size_t>(y)];
        const std::size_t firstIndex = firstDifference(rowA, rowB, width);
        if (firstIndex == width) {
            span = {0, -1};
            continue;
        }
        const int first = bound.left + static_cast<int>(firstIndex);
        const int last = bound.left + static_cast<int>(lastDifference(rowA, rowB, width));
        span = {first, last};
        // Rows are visited from top to bottom, so the first changed row fixes the top for good and
        // the latest one is the bottom.
        if (changed.empty()) {
            changed = {first, y, last, y};
        } else {
            changed.left = std::min(changed.left, first);
            changed.right = std::max(changed.right, last);
            changed.bottom = y;
        }
    }
    return changed;
}

// All colour numbers inside a box ORed together: as many bits as the
// highest of them needs.
std::uint8_t colourBits(const std::uint8_t* pixels, const PixelBox& box)
{
    // The OR may be larger than any colour present but needs no more bits than the highest: 2 and
    // 4 give 6, which takes three bits just as 4 does.
    const auto width = static_cast<std::size_t>(box.right - box.left + 1);
    // Four separate sums let a step of 32 bytes be gathered word by word; leftover words go into
    // the first and leftover pixels into `bytes`.
    std::uint64_t words[4] = {};
    std::uint8_t bytes = 0;
    for (int y = box.top; y <= box.bottom; ++y) {
        const std::uint8_t* row = rowAt(pixels, y) + box.left;
        std::size_t x = 0;
        for (; x + 32 <= width; x += 32)
            for (std::size_t k = 0; k < 4; ++k)
                words[k] |= word(row + x + 8 * k);
        for (; x + 8 <= width; x += 8)
            words[0] |= word(row + x);
        for (; x < width; ++x)
            bytes |= row[x];
    }
    const std::uint64_t all = words[0] | words[1] | words[2] | words[3];
    // Folds the eight bytes of the word into one. Their order does not matter to an OR, so this
    // works for either endianness.
    for (int shift = 0; shift < 64; shift += 8)
        bytes |= static_cast<std::uint8_t>(all >> shift);
    return bytes;
}

// Bits for colour numbers up to `highest`: 2 at least, as GIF requires.
int bitsFor(std::uint8_t highest)
{
    // 0 to 3 give 2 bits, 7 gives 3 and 15 gives 4.
    int bits = 2;
    while ((1 << bits) <= highest)
        ++bits;
    return bits;
}

// One row of source pixels widened `scale` times.
void widenRow(const std::uint8_t* source, int width, int scale, std::uint8_t* target)
{
    // The target must have room for width * scale bytes.
    for (int x = 0; x < width; ++x)
        for (int k = 0; k < scale; ++k)
            *target++ = source[x];
}

// ---- GIF ----------------------------------------------------------------

int writeGifBytes(GifFileType* gif, const GifByteType* data, int size)
{
    // UserData is the pointer handed to EGifOpen, the writer's out_. giflib takes a count other
    // than `size` as a failed write, so 0 reports the error.
    auto* out = static_cast<BufferedWriter*>(gif->UserData);
    return out->write(data, static_cast<std::size_t>(size)) ? size : 0;
}

// A sub-block of image data, to the file.
bool putGifCodeBlock(void* out, const std::uint8_t* block)
{
    // The first byte of a sub-block is its length, not counting itself, hence the one added.
    return static_cast<BufferedWriter*>(out)->write(block, static_cast<std::size_t>(block[0]) + 1);
}

void putLittle16(std::uint8_t* at, int value)
{
    // Low byte first, as GIF stores its numbers: 640, which is 0x0280, becomes 80 02.
    at[0] = static_cast<std::uint8_t>(value & 0xFF);
    at[1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

// Writes every image after the first as just the rectangle that changed, drawn over what is
// already shown. The newest distinct frame is held back, and repeats of it only lengthen its
// delay.
class GifWriter : public FrameWriter {
public:
    explicit GifWriter(const WriterSettings& settings)
        : file_(settings.path), out_(file_.fd()), scale_(settings.scale), pending_(frameBytes),
          wideRow_(static_cast<std::size_t>(screenWidth * settings.scale))
    {
        int error = 0;
        // giflib keeps the address of out_ and writes through it until the handle is closed, so
        // this object must stay where it is.
        gif_ = EGifOpen(&out_, writeGifBytes, &error);
        if (gif_ == nullptr)
            throw RecordingFailure{exitCannotCreate, std::string("cannot start the GIF: ") + GifErrorString(error)};
        // giflib accepts colour maps only in sizes that are powers of two, which 8 and 16 are.
        const int colours = settings.sixteenColourMode ? 16 : 8;
        ColorMapObject* map = GifMakeMapObject(colours, nullptr);
        if (map == nullptr)
            throw RecordingFailure{exitCannotCreate, "cannot start the GIF: out of memory"};
        for (int i = 0; i < colours; ++i) {
            const PaletteColour& c = defaultPalette[static_cast<std::size_t>(i)];
            map->Colors[i] = {intensityTo8Bit(c.red), intensityTo8Bit(c.green), intensityTo8Bit(c.blue)};
        }
        // Selects GIF89a, the version that has the extension blocks used for looping and delays.
        EGifSetGifVersion(gif_, true);
        const bool written = EGifPutScreenDesc(gif_, screenWidth * scale_, screenHeight * scale_, map->BitsPerPixel, 0,
                                               map) != GIF_ERROR;
        // giflib has made its own copy of the map. It is freed before the check because the check
        // may throw.
        GifFreeMapObject(map);
        check(written);
        // NETSCAPE2.0 application block: loop forever.
        static const GifByteType application[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
        // Sub-block number 1, then a 16-bit repeat count of 0, which stands for no end.
        static const GifByteType loopForever[] = {1, 0, 0};
        check(EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) != GIF_ERROR &&
              EGifPutExtensionBlock(gif_, sizeof application, application) != GIF_ERROR &&
              EGifPutExtensionBlock(gif_, sizeof loopForever, loopForever) != GIF_ERROR &&
              EGifPutExtensionTrailer(gif_) != GIF_ERROR);
    }

    ~GifWriter() override { discard(); }

    void addFrame(const GraphicsScreen& screen, double milliseconds) override
    {
        const std::uint8_t* pixels = screen.pixels().data();
        // Outside its lit box a screen is black. Beyond the union of this box and the held
        // frame's, both frames are therefore black and need no comparing.
        const PixelBox& lit = screen.litBox();
        // The first frame covers the whole screen; every later one only what
        // changed since the frame before it, which is the one held back.
        const PixelBox bound = unite(pendingBox_, lit);
        // Stays at the full screen for the first frame, so that the file's first image gives every
        // pixel a colour.
        PixelBox change{0, 0, screenWidth - 1, screenHeight - 1};
        if (havePending_) {
            change = changedBox(pending_.data(), pixels, bound, spans_);
            if (change.empty()) {
                // An equal frame adds only its time. The held pixels and their lit box remain
                // valid, and nothing is written yet.
                pendingMilliseconds_ += milliseconds;
                return;
            }
            // Must come before the copy below: it still needs the old pixels in pending_ and the
            // old rectangle in pendingChange_.
            writePending();
            // The held frame becomes this one where it differs.
            for (int y = change.top; y <= change.bottom; ++y) {
                const RowSpan& span = spans_[static_cast<std::size_t>(y)];
                // Rows inside the box may be unchanged; their span {0, -1} is skipped.
                if (span.first <= span.last)
                    std::memcpy(rowAt(pending_.data(), y) + span.first, rowAt(pixels, y) + span.first,
                                static_cast<std::size_t>(span.last - span.first + 1));
            }
        } else if (!bound.empty()) {
            // pending_ starts out all zero, which is black, so the first frame needs only its lit
            // part copied.
            const auto width = static_cast<std::size_t>(bound.right - bound.left + 1);
            for (int y = bound.top; y <= bound.bottom; ++y)
                std::memcpy(rowAt(pending_.data(), y) + bound.left, rowAt(pixels, y) + bound.left, width);
        }
        // From here the held frame is the new one, with its own lit box, changed rectangle and
        // time. All of them must change together, since writePending and the next comparison read
        // them as one.
        pendingBox_ = lit;
        pendingChange_ = change;
        pendingMilliseconds_ = milliseconds;
        havePending_ = true;
    }

    void finish() override
    {
        // The last distinct frame is still held and would be missing from the file without this.
        if (havePending_)
            writePending();
        havePending_ = false;
        int error = 0;
        GifFileType* gif = gif_;
        // Cleared before closing, so that the discard in the destructor does not close the handle
        // a second time.
        gif_ = nullptr;
        const bool closed = EGifCloseFile(gif, &error) != GIF_ERROR;
        // Closing writes the GIF's trailer through out_, so the flush has to come after it. The
        // writer's own error is asked for before giflib's, which says less about the cause.
        out_.flush();
        out_.check(file_.name());
        if (!closed)
            throw RecordingFailure{exitIoError, std::string("cannot finish the GIF: ") + GifErrorString(error)};
        file_.close();
    }

    void commit() override { file_.commit(); }

    void discard() noexcept override
    {
        // The handle is closed first because closing may still write through out_, which uses the
        // file. Its error is ignored, as the recording is being dropped; after finish there is no
        // handle left.
        if (gif_ != nullptr) {
            int error = 0;
            EGifCloseFile(gif_, &error);
            gif_ = nullptr;
        }
        file_.discard();
    }

private:
    void check(bool written)
    {
        if (written)
            return;
        // Gives the writer's error precedence; the giflib message is left for failures that did
        // not come from writing.
        out_.check(file_.name());
        throw RecordingFailure{exitIoError, std::string("cannot write the GIF: ") + GifErrorString(gif_->Error)};
    }

    void writePending()
    {
        const PixelBox& box = pendingChange_;
        GraphicsControlBlock control{};
        // Leaves the image on show when the next one comes. The partial rectangles depend on it,
        // since the pixels outside them are not sent again.
        control.DisposalMode = DISPOSE_DO_NOT;
        control.UserInputFlag = false;
        // The total time of the held frame with its repeats, in hundredths of a second. The delay
        // belongs to the image that follows, so this extension is written before the descriptor.
        control.DelayTime = delays_.next(pendingMilliseconds_);
        control.TransparentColor = NO_TRANSPARENT_COLOR;
        GifByteType extension[4];
        EGifGCBToExtension(&control, extension);
        check(EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, sizeof extension, extension) != GIF_ERROR);

        const int width = box.right - box.left + 1;
        // The LZW codes start only as wide as the colours inside the box
        // need (a frame has black and its figure's colour), which decoders
        // read from the image data; the global palette stays whole.
        const int codeSize = bitsFor(colourBits(pending_.data(), box));
        // The image descriptor and its data go straight to the file, in
        // order with what giflib writes there: giflib would set up its own
        // compressor (clearing a 32 kB table) for every image.
        std::uint8_t descriptor[11];
        // The image separator, followed by left, top, width and height in output pixels. The
        // descriptor proper is ten bytes; the eleventh is the minimum code size that opens the
        // image data. At scale 2 a box starting at column 100 is stored as 200, or C8 00.
        descriptor[0] = 0x2C;
        putLittle16(descriptor + 1, box.left * scale_);
        putLittle16(descriptor + 3, box.top * scale_);
        putLittle16(descriptor + 5, width * scale_);
        putLittle16(descriptor + 7, (box.bottom - box.top + 1) * scale_);
        descriptor[9] = 0;  // no local colour table, not interlaced
        descriptor[10] = static_cast<std::uint8_t>(codeSize);
        check(out_.write(descriptor, sizeof descriptor));
        // The encoder is kept between images and started anew for each, as the code size can
        // change with the colours in the box.
        encoder_.start(codeSize, putGifCodeBlock, &out_);
        for (int y = box.top; y <= box.bottom; ++y) {
            const std::uint8_t* row = rowAt(pending_.data(), y) + box.left;
            if (scale_ != 1) {
                widenRow(row, width, scale_, wideRow_.data());
                row = wideRow_.data();
            }
            // Each row goes in `scale` times, so the encoder gets exactly the number of pixels the
            // descriptor promised.
            for (int k = 0; k < scale_; ++k)
                encoder_.add(row, static_cast<std::size_t>(width * scale_));
        }
        static const std::uint8_t endOfData = 0;
        // finish puts out the codes still held back, and only then may the empty sub-block close
        // the image data.
        check(encoder_.finish() && out_.write(&endOfData, 1));
    }

    // Declared before out_, which is built from its descriptor; members are initialised in the
    // order of declaration.
    OutputFile file_;
    BufferedWriter out_;
    // Owned here, and null once finish or discard has closed it.
    GifFileType* gif_ = nullptr;
    int scale_;
    // The frame held back until the next one differs: a decoder shows the
    // frame before it everywhere outside pendingChange_.
    std::vector<std::uint8_t> pending_;
    // Used only when the scale is not 1; otherwise rows are encoded straight from the held frame.
    std::vector<std::uint8_t> wideRow_;
    GifImageEncoder encoder_;
    PixelBox pendingBox_{};  // outside it the held frame is black
    // The rectangle to write for the held frame: where it differs from the frame before it, or the
    // full screen for the first.
    PixelBox pendingChange_{};
    RowSpans spans_{};  // where the frame coming in differs from the held one
    // Grows with each repeat of the held frame and is turned into a delay when that frame is
    // written.
    double pendingMilliseconds_ = 0;
    bool havePending_ = false;
    GifDelays delays_;
};

// ---- PNG ----------------------------------------------------------------

struct PngOutput {
    BufferedWriter* out;
};

void writePngBytes(png_structp png, png_bytep data, std::size_t size)
{
    // png_error does not return: it ends in onPngError, which jumps back to the setjmp in
    // encodePng.
    auto* output = static_cast<PngOutput*>(png_get_io_ptr(png));
    if (!output->out->write(data, size))
        png_error(png, "write failed");
}

// Has nothing to do, since addFrame flushes the writer itself once the image is complete.
void flushPng(png_structp) {}

// The message is dropped; encodePng returns false and addFrame reports the failure with the file's
// name.
void onPngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void onPngWarning(png_structp, png_const_charp) {}

// One frame as a 4-bit indexed PNG with square pixels. Only plain data
// lives here, since libpng leaves by longjmp on an error.
bool encodePng(BufferedWriter& out, const std::uint8_t* pixels, int scale, const png_color* palette, int colours,
               std::uint8_t* wideRow, std::uint8_t* packedRow)
{
    PngOutput output{&out};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, onPngError, onPngWarning);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // Any libpng error from here on arrives at this point a second time. png and info are not
    // changed after the setjmp, so their values still hold and can be destroyed.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    const auto width = static_cast<png_uint_32>(screenWidth * scale);
    png_set_write_fn(png, &output, writePngBytes, flushPng);
    png_set_IHDR(png, info, width, static_cast<png_uint_32>(screenHeight * scale), 4, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, palette, colours);
    png_set_pHYs(png, info, 1, 1, PNG_RESOLUTION_UNKNOWN);
    png_write_info(png, info);
    for (int y = 0; y < screenHeight; ++y) {
        const std::uint8_t* row = rowAt(pixels, y);
        if (scale != 1) {
            widenRow(row, screenWidth, scale, wideRow);
            row = wideRow;
        }
        // Two pixels to a byte, the left one in the high half: colours 7 and 2 give 0x72. The
        // width is even because screenWidth is 640, so row[x + 1] stays in the row.
        for (png_uint_32 x = 0; x < width; x += 2)
            packedRow[x / 2] = static_cast<std::uint8_t>((row[x] << 4) | row[x + 1]);
        for (int k = 0; k < scale; ++k)
            png_write_row(png, packedRow);
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

// Every frame goes to a private directory beside the target; at the end
// the whole set is moved in, so a failed run leaves none of it.
class PngWriter : public FrameWriter {
public:
    explicit PngWriter(const WriterSettings& settings)
        : scale_(settings.scale), colours_(settings.sixteenColourMode ? 16 : 8),
          digits_(frameNumberWidth(settings.frames)),
          wideRow_(static_cast<std::size_t>(screenWidth * settings.scale)),
          packedRow_(static_cast<std::size_t>(screenWidth * settings.scale / 2))
    {
        const std::string& path = settings.path;
        // The directory keeps its slash, so names are made by plain joining: "out/clip.png" gives
        // "out/", "clip" and ".png". Without a slash it is empty, meaning the current directory.
        const auto slash = path.find_last_of('/');
        directory_ = slash == std::string::npos ? "" : path.substr(0, slash + 1);
        const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
        extension_ = extensionOf(path);
        stem_ = name.substr(0, name.size() - extension_.size());

        // Placed beside the target so that commit can move the files with rename, which does not
        // work across file systems.
        std::string pattern = directory_ + "." + name + ".XXXXXX";
        // mkdtemp replaces the X's in place, so it needs a writable, terminated buffer.
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (::mkdtemp(buffer.data()) == nullptr)
            failWithErrno(exitCannotCreate, "cannot create " + path, errno);
        temporaryDirectory_ = std::string(buffer.data()) + "/";
        // Room for the longest name this run can make.
        const std::size_t longest = directory_.size() + temporaryDirectory_.size() + stem_.size() +
                                    extension_.size() + 32;
        // Sized once here, so that building a name later allocates nothing; discard is noexcept
        // and builds names too.
        nameBuffer_.resize(longest);
        targetBuffer_.resize(longest);
        for (int i = 0; i < colours_; ++i) {
            const PaletteColour& c = defaultPalette[static_cast<std::size_t>(i)];
            palette_[static_cast<std::size_t>(i)] = {intensityTo8Bit(c.red), intensityTo8Bit(c.green),
                                                     intensityTo8Bit(c.blue)};
        }
    }

    ~PngWriter() override { discard(); }

    void addFrame(const GraphicsScreen& screen, double) override
    {
        const std::uint64_t number = written_ + 1;
        const char* name = frameName(temporaryDirectory_, number, nameBuffer_);
        // O_EXCL makes the open fail rather than write over a file that is already there.
        const int fd = ::open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0)
            failWithErrno(exitIoError, std::string("cannot write ") + frameName(directory_, number, targetBuffer_),
                          errno);
        // Counted as soon as the file exists and before anything is encoded, so that discard also
        // removes a file left half written.
        ++written_;
        out_.attach(fd);
        const bool encoded = encodePng(out_, screen.pixels().data(), scale_, palette_.data(), colours_,
                                       wideRow_.data(), packedRow_.data());
        // The buffered end of the image has to reach the file before the close; after a failed
        // encode the flush is skipped.
        const bool flushed = encoded && out_.flush();
        // The descriptor is closed before anything below can throw, and errno is kept because
        // later calls may change it.
        const int closeError = ::close(fd) == 0 ? 0 : errno;
        if (!flushed || closeError != 0) {
            const char* target = frameName(directory_, number, targetBuffer_);
            // The causes are tried in order: a write error, then the close error, and last an
            // encoding failure that has neither. The message names the final path, not the
            // temporary one.
            out_.check(target);
            if (closeError != 0)
                failWithErrno(exitIoError, std::string("cannot write ") + target, closeError);
            throw RecordingFailure{exitIoError, std::string("cannot encode ") + target};
        }
    }

    // Nothing is left to do, as addFrame completes and closes each file.
    void finish() override {}

    void commit() override
    {
        for (std::uint64_t n = 1; n <= written_; ++n) {
            const char* from = frameName(temporaryDirectory_, n, nameBuffer_);
            const char* to = frameName(directory_, n, targetBuffer_);
            if (::rename(from, to) != 0) {
                // Saved before the unlinks, which can overwrite errno. written_ and the temporary
                // directory stay set, so a later discard still removes the frames not yet moved.
                const int error = errno;
                // Take back the frames already moved, so no partial set is left.
                for (std::uint64_t m = 1; m < n; ++m)
                    ::unlink(frameName(directory_, m, targetBuffer_));
                failWithErrno(exitIoError, std::string("cannot move the recording into place as ") +
                                               frameName(directory_, n, targetBuffer_),
                              error);
            }
        }
        // Together with the cleared directory name this makes a later discard do nothing.
        written_ = 0;
        ::rmdir(temporaryDirectory_.c_str());
        temporaryDirectory_.clear();
    }

    void discard() noexcept override
    {
        // An empty name means that commit or an earlier discard has already cleaned up.
        if (temporaryDirectory_.empty())
            return;
        // The files have to go first, because rmdir removes only an empty directory.
        for (std::uint64_t n = 1; n <= written_; ++n)
            ::unlink(frameName(temporaryDirectory_, n, nameBuffer_));
        written_ = 0;
        ::rmdir(temporaryDirectory_.c_str());
        temporaryDirectory_.clear();
    }

private:
    // "<directory><stem>-<number><extension>" in a buffer sized at the start.
    const char* frameName(const std::string& directory, std::uint64_t number, std::vector<char>& buffer) const
    {
        // With 4 digits, number 7 of "clip.png" becomes "clip-0007.png". The result points into
        // the buffer and lasts until the next call with it, which is why commit uses two buffers
        // for its two names.
        std::snprintf(buffer.data(), buffer.size(), "%s%s-%0*llu%s", directory.c_str(), stem_.c_str(), digits_,
                      static_cast<unsigned long long>(number), extension_.c_str());
        return buffer.data();
    }

    int scale_;
    int colours_;
    int digits_;
    std::string directory_, stem_, extension_, temporaryDirectory_;
    std::vector<char> nameBuffer_, targetBuffer_;
    std::vector<std::uint8_t> wideRow_, packedRow_;
    // Room for both modes; only the first colours_ entries are filled and given to libpng.
    std::array<png_color, 16> palette_{};
    BufferedWriter out_;
    // How many files were created, numbered from 1; commit and discard go by it.
    std::uint64_t written_ = 0;
};

// ---- Y4M ----------------------------------------------------------------

// A raw 4:4:4 stream keeps every pixel exact; the palette is converted once
// with the full-range BT.601 matrix.
class Y4mWriter : public FrameWriter {
public:
    explicit Y4mWriter(const WriterSettings& settings)
        : file_(settings.path), out_(file_.fd(), 1 << 20), scale_(settings.scale),
          row_(static_cast<std::size_t>(screenWidth * settings.scale))
    {
        // Converts the whole palette whatever the colour mode, so a frame needs only table
        // lookups.
        for (std::size_t i = 0; i < defaultPalette.size(); ++i) {
            const double r = intensityTo8Bit(defaultPalette[i].red);
            const double g = intensityTo8Bit(defaultPalette[i].green);
            const double b = intensityTo8Bit(defaultPalette[i].blue);
            // The clamp matters at the edge: pure blue at 255 gives Cb = 128 + 127.5 = 255.5,
            // which rounds to 256 and would wrap to 0.
            auto byte = [](double v) { return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L)); };
            planes_[0][i] = byte(0.299 * r + 0.587 * g + 0.114 * b);
            planes_[1][i] = byte(128.0 - 0.168736 * r - 0.331264 * g + 0.5 * b);
            planes_[2][i] = byte(128.0 + 0.5 * r - 0.418688 * g - 0.081312 * b);
        }
        char header[128];
        // Gives a fixed whole-number frame rate, progressive frames, square pixels and no chroma
        // subsampling.
        const int size = std::snprintf(header, sizeof header, "YUV4MPEG2 W%d H%d F%d:1 Ip A1:1 C444 XCOLORRANGE=FULL\n",
                                       screenWidth * scale_, screenHeight * scale_, settings.fps);
        out_.write(header, static_cast<std::size_t>(size));
        out_.check(file_.name());
    }

    ~Y4mWriter() override { discard(); }

    void addFrame(const GraphicsScreen& screen, double) override
    {
        // The milliseconds are ignored: the stream has a fixed rate, so every call adds one frame
        // lasting 1/fps.
        const std::uint8_t* pixels = screen.pixels().data();
        out_.write("FRAME\n", 6);
        // The format wants all of Y, then all of Cb, then all of Cr, so the screen is walked once
        // for each plane.
        for (const auto& plane : planes_) {
            for (int y = 0; y < screenHeight; ++y) {
                const std::uint8_t* source = rowAt(pixels, y);
                std::uint8_t* target = row_.data();
                // The mask keeps the index inside the 16 entries of a plane.
                for (int x = 0; x < screenWidth; ++x)
                    for (int k = 0; k < scale_; ++k)
                        *target++ = plane[source[x] & 15u];
                for (int k = 0; k < scale_; ++k)
                    out_.write(row_.data(), row_.size());
            }
        }
        // The single writes above are not tested; one check after the frame covers them.
        out_.check(file_.name());
    }

    void finish() override
    {
        // The stream has no trailer, so it is complete once the buffer is out; the file is closed
        // only after the check.
        out_.flush();
        out_.check(file_.name());
        file_.close();
    }

    void commit() override { file_.commit(); }
    void discard() noexcept override { file_.discard(); }

private:
    OutputFile file_;
    BufferedWriter out_;
    int scale_;
    std::vector<std::uint8_t> row_;
    std::array<std::array<std::uint8_t, 16>, 3> planes_{};  // Y, Cb, Cr of each colour
};

}  // namespace

std::optional<Format> formatForTarget(const std::string& path, bool direct)
{
    // Tested first, since "-" has no extension to go by.
    if (path == "-")
        return Format::y4m;
    const std::string extension = lowerCase(extensionOf(path));
    if (extension == ".gif")
        return Format::gif;
    if (extension == ".png")
        return Format::png;
    if (extension == ".y4m")
        return Format::y4m;
    // With `direct` a target of any other name becomes a Y4M stream; without it the caller gets no
    // format.
    if (direct)
        return Format::y4m;
    return std::nullopt;
}

std::unique_ptr<FrameWriter> openFrameWriter(Format format, const WriterSettings& settings)
{
    // The constructors already open the output and may throw, so a returned writer is ready for
    // its first frame.
    switch (format) {
    case Format::gif: return std::make_unique<GifWriter>(settings);
    case Format::png: return std::make_unique<PngWriter>(settings);
    case Format::y4m: return std::make_unique<Y4mWriter>(settings);
    }
    return nullptr;
}

int GifDelays::next(double milliseconds)
{
    // In hundredths of a second, with the rounding error of earlier frames added. Between the
    // limits, three frames of 104 ms give 10, 11 and 10: 31 in all for 312 ms, where rounding each
    // alone would give 30.
    const double exact = milliseconds / 10.0 + carry_;
    const double whole = std::floor(exact + 0.5);
    // Time added by the minimum is not carried, so a run of short frames does not build up a debt
    // that later frames would have to pay.
    if (whole < minimum) {
        carry_ = 0;
        return minimum;
    }
    if (whole > maximum) {
        carry_ = 0;
        return maximum;
    }
    carry_ = exact - whole;
    return static_cast<int>(whole);
}

int frameNumberWidth(std::uint64_t frames)
{
    int digits = 1;
    // 9999 frames need four digits and 10000 need five. Shorter runs, and a count of 0, still get
    // four; the fixed width keeps the names in frame order when sorted.
    for (std::uint64_t n = frames; n >= 10; n /= 10)
        ++digits;
    return std::max(4, digits);
}

}  // namespace flyby::recorder
