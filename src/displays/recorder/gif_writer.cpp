// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
// The GIF writer over giflib (header, colour map, extensions, trailer) and
// GifImageEncoder (each image's data, written straight to the buffer).

#include "displays/recorder/gif_writer.hpp"

#include <gif_lib.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "displays/recorder/change_box.hpp"
#include "displays/recorder/frame_rows.hpp"
#include "displays/recorder/gif_encoder.hpp"
#include "displays/recorder/output_file.hpp"
#include "platform/word_compare.hpp"

namespace flyby::recorder {

namespace {

// All colour numbers inside a box ORed together: as many bits as the
// highest of them needs.
std::uint8_t colourBits(const std::uint8_t* pixels, const PixelBox& box)
{
    const auto width = static_cast<std::size_t>(box.right - box.left + 1);
    std::uint64_t words[4] = {};
    std::uint8_t bytes = 0;
    for (int y = box.top; y <= box.bottom; ++y) {
        const std::uint8_t* row = rowAt(pixels, y) + box.left;
        std::size_t x = 0;
        for (; x + 32 <= width; x += 32)
            for (std::size_t k = 0; k < 4; ++k)
                words[k] |= wordAt(row + x + 8 * k);
        for (; x + 8 <= width; x += 8)
            words[0] |= wordAt(row + x);
        for (; x < width; ++x)
            bytes |= row[x];
    }
    const std::uint64_t all = words[0] | words[1] | words[2] | words[3];
    for (int shift = 0; shift < 64; shift += 8)
        bytes |= static_cast<std::uint8_t>(all >> shift);
    return bytes;
}

// Whether any pixel inside a box is not black; most boxes answer in their
// first rows, as the change that bounds them is mostly the figure's lines.
bool anyLit(const std::uint8_t* pixels, const PixelBox& box)
{
    const auto width = static_cast<std::size_t>(box.right - box.left + 1);
    for (int y = box.top; y <= box.bottom; ++y)
        if (firstDifference(rowAt(pixels, y) + box.left, RepeatedByte(0), width) != width)
            return true;
    return false;
}

// Bits for colour numbers up to `highest`: 2 at least, as GIF requires.
int bitsFor(std::uint8_t highest)
{
    int bits = 2;
    while ((1 << bits) <= highest)
        ++bits;
    return bits;
}

int writeGifBytes(GifFileType* gif, const GifByteType* data, int size)
{
    auto* out = static_cast<BufferedWriter*>(gif->UserData);
    return out->write(data, static_cast<std::size_t>(size)) ? size : 0;
}

// A sub-block of image data, to the file.
bool putGifCodeBlock(void* out, const std::uint8_t* block)
{
    return static_cast<BufferedWriter*>(out)->write(block, static_cast<std::size_t>(block[0]) + 1);
}

void putLittle16(std::uint8_t* at, int value)
{
    at[0] = static_cast<std::uint8_t>(value & 0xFF);
    at[1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

class GifWriter : public FrameWriter {
public:
    explicit GifWriter(const WriterSettings& settings)
        : file_(settings.path), out_(file_.fd()), scale_(settings.scale), pending_(frameBytes),
          wideRow_(static_cast<std::size_t>(screenWidth * settings.scale))
    {
        int error = 0;
        gif_ = EGifOpen(&out_, writeGifBytes, &error);
        if (gif_ == nullptr)
            throw RecordingFailure{exitCannotCreate, std::string("cannot start the GIF: ") + GifErrorString(error)};
        writeScreenDescriptor(settings.sixteenColourMode ? 16 : 8);
        // NETSCAPE2.0 application block: loop forever.
        static const GifByteType application[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
        static const GifByteType loopForever[] = {1, 0, 0};
        check(EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) != GIF_ERROR &&
              EGifPutExtensionBlock(gif_, sizeof application, application) != GIF_ERROR &&
              EGifPutExtensionBlock(gif_, sizeof loopForever, loopForever) != GIF_ERROR &&
              EGifPutExtensionTrailer(gif_) != GIF_ERROR);
    }

    ~GifWriter() override { discard(); }

    void addFrame(const GraphicsScreen& screen, int lineColour, double milliseconds) override
    {
        const std::uint8_t* pixels = screen.pixels().data();
        const PixelBox& lit = screen.litBox();
        // The first frame covers the whole screen; every later one only what
        // changed since the frame before it, which is the one held back.
        PixelBox bound = pendingBox_;
        bound.include(lit);
        PixelBox change = wholeScreen;
        if (havePending_) {
            change = changedBox(pending_.data(), pixels, bound, spans_);
            if (change.empty()) {
                pendingMilliseconds_ += milliseconds;
                return;
            }
            if (delays_.tooShort(pendingMilliseconds_)) {
                // Players keep at most 50 frames a second: a held frame that
                // short is never shown, and this one takes its time and the
                // part of the screen that it changed.
                holdChangedSpans(pixels, change);
                pendingChange_.include(change);
                pendingBox_ = lit;
                pendingColour_ = lineColour;
                pendingMilliseconds_ += milliseconds;
                return;
            }
            writePending();
            holdChangedSpans(pixels, change);
        } else if (!bound.empty()) {
            holdBox(pixels, bound);
        }
        pendingBox_ = lit;
        pendingChange_ = change;
        pendingColour_ = lineColour;
        pendingMilliseconds_ = milliseconds;
        havePending_ = true;
    }

    void finish() override
    {
        if (havePending_)
            writePending();
        havePending_ = false;
        int error = 0;
        GifFileType* gif = gif_;
        gif_ = nullptr;
        const bool closed = EGifCloseFile(gif, &error) != GIF_ERROR;
        out_.flush();
        out_.check(file_.name());
        if (!closed)
            throw RecordingFailure{exitIoError, std::string("cannot finish the GIF: ") + GifErrorString(error)};
        file_.close();
    }

    void commit() override { file_.commit(); }

    std::string notice() const override
    {
        if (delays_.cut() == 0)
            return {};
        return std::to_string(delays_.cut()) + (delays_.cut() == 1 ? " frame lasts" : " frames last") +
               " longer than the 655.35 s a GIF frame can, and " + (delays_.cut() == 1 ? "is" : "are") +
               " shown for 655.35 s";
    }

    void discard() noexcept override
    {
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
        out_.check(file_.name());
        throw RecordingFailure{exitIoError, std::string("cannot write the GIF: ") + GifErrorString(gif_->Error)};
    }

    // The logical screen and the palette as its global colour map.
    void writeScreenDescriptor(int colours)
    {
        ColorMapObject* map = GifMakeMapObject(colours, nullptr);
        if (map == nullptr)
            throw RecordingFailure{exitCannotCreate, "cannot start the GIF: out of memory"};
        for (int i = 0; i < colours; ++i) {
            const Rgb8& c = rgbPalette[static_cast<std::size_t>(i)];
            map->Colors[i] = {c.red, c.green, c.blue};
        }
        EGifSetGifVersion(gif_, true);
        const bool written = EGifPutScreenDesc(gif_, screenWidth * scale_, screenHeight * scale_, map->BitsPerPixel, 0,
                                               map) != GIF_ERROR;
        GifFreeMapObject(map);
        check(written);
    }

    // The held frame becomes the one coming in where the two differ.
    void holdChangedSpans(const std::uint8_t* pixels, const PixelBox& change)
    {
        for (int y = change.top; y <= change.bottom; ++y) {
            const RowSpan& span = spans_[static_cast<std::size_t>(y)];
            if (span.first <= span.last)
                std::memcpy(rowAt(pending_.data(), y) + span.first, rowAt(pixels, y) + span.first,
                            static_cast<std::size_t>(span.last - span.first + 1));
        }
    }

    void holdBox(const std::uint8_t* pixels, const PixelBox& box)
    {
        const auto width = static_cast<std::size_t>(box.right - box.left + 1);
        for (int y = box.top; y <= box.bottom; ++y)
            std::memcpy(rowAt(pending_.data(), y) + box.left, rowAt(pixels, y) + box.left, width);
    }

    // The held frame: its delay, then the box that changed as one image.
    void writePending()
    {
        GraphicsControlBlock control{};
        control.DisposalMode = DISPOSE_DO_NOT;
        control.UserInputFlag = false;
        control.DelayTime = delays_.next(pendingMilliseconds_);
        control.TransparentColor = NO_TRANSPARENT_COLOR;
        GifByteType extension[4];
        EGifGCBToExtension(&control, extension);
        check(EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, sizeof extension, extension) != GIF_ERROR);
        writeImage(pendingChange_);
    }

    // The held frame is the last one that came in, so its colours are
    // black and that frame's line colour: what the box holds of them needs
    // no look at every pixel.
    int codeSizeFor(const PixelBox& box) const
    {
        if (pendingColour_ < 0)
            return bitsFor(colourBits(pending_.data(), box));
        const auto colour = static_cast<std::uint8_t>(pendingColour_);
        if (bitsFor(colour) == bitsFor(0))
            return bitsFor(0);
        return bitsFor(anyLit(pending_.data(), box) ? colour : 0);
    }

    void writeImage(const PixelBox& box)
    {
        const int width = box.right - box.left + 1;
        // The LZW codes start only as wide as the colours inside the box
        // need (a frame has black and its figure's colour), which decoders
        // read from the image data; the global palette stays whole.
        const int codeSize = codeSizeFor(box);
        // The image descriptor and its data go straight to the file, in
        // order with what giflib writes there: giflib would set up its own
        // compressor (clearing a 32 kB table) for every image.
        std::uint8_t descriptor[11];
        descriptor[0] = 0x2C;
        putLittle16(descriptor + 1, box.left * scale_);
        putLittle16(descriptor + 3, box.top * scale_);
        putLittle16(descriptor + 5, width * scale_);
        putLittle16(descriptor + 7, (box.bottom - box.top + 1) * scale_);
        descriptor[9] = 0;  // no local colour table, not interlaced
        descriptor[10] = static_cast<std::uint8_t>(codeSize);
        check(out_.write(descriptor, sizeof descriptor));
        encoder_.start(codeSize, putGifCodeBlock, &out_);
        for (int y = box.top; y <= box.bottom; ++y) {
            const std::uint8_t* row = rowAt(pending_.data(), y) + box.left;
            if (scale_ != 1) {
                widenRow(row, width, scale_, wideRow_.data());
                row = wideRow_.data();
            }
            encoder_.add(row, static_cast<std::size_t>(width * scale_), scale_);
        }
        static const std::uint8_t endOfData = 0;
        check(encoder_.finish() && out_.write(&endOfData, 1));
    }

    OutputFile file_;
    BufferedWriter out_;
    GifFileType* gif_ = nullptr;
    int scale_;
    // The frame held back until the next one differs: a decoder shows the
    // frame before it everywhere outside pendingChange_.
    std::vector<std::uint8_t> pending_;
    std::vector<std::uint8_t> wideRow_;
    GifImageEncoder encoder_;
    PixelBox pendingBox_{};  // outside it the held frame is black
    PixelBox pendingChange_{};
    int pendingColour_ = -1;  // the held frame's line colour, as addFrame takes it
    RowSpans spans_{};  // where the frame coming in differs from the held one
    double pendingMilliseconds_ = 0;
    bool havePending_ = false;
    GifDelays delays_;
};

}  // namespace

std::unique_ptr<FrameWriter> openGifWriter(const WriterSettings& settings)
{
    return std::make_unique<GifWriter>(settings);
}

int GifDelays::next(double milliseconds)
{
    const double exact = milliseconds / 10.0 + carry_;
    const double whole = std::floor(exact + 0.5);
    if (whole < minimum) {
        carry_ = 0;
        return minimum;
    }
    if (whole > maximum) {
        carry_ = 0;
        ++cut_;
        return maximum;
    }
    carry_ = exact - whole;
    return static_cast<int>(whole);
}

}  // namespace flyby::recorder
