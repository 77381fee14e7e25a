// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
// The Y4M writer: the palette turned into Y, Cb and Cr once, then each
// frame as three planes through a row buffer.

#include "displays/recorder/y4m_writer.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

#include "displays/recorder/frame_rows.hpp"
#include "displays/recorder/output_file.hpp"

namespace flyby::recorder {

namespace {

// Construction sends the stream header, so a writer that exists is ready for addFrame, which looks
// each pixel's byte up in planes_ and repeats it to the scale. All output passes through out_ into
// file_, and errors are checked after the header, after each frame and at the end. Call finish
// before commit, since the last frames may still sit in the buffer; destruction discards.
class Y4mWriter : public FrameWriter {
public:
    explicit Y4mWriter(const WriterSettings& settings)
        : file_(settings.path), out_(file_.fd(), 1 << 20), scale_(settings.scale),
          row_(static_cast<std::size_t>(screenWidth * settings.scale))
    {
        for (std::size_t i = 0; i < rgbPalette.size(); ++i) {
            const double r = rgbPalette[i].red;
            const double g = rgbPalette[i].green;
            const double b = rgbPalette[i].blue;
            // Rounding can pass the range, hence the clamp: a pure blue of 255 gives Cb 128 +
            // 127.5 = 255.5, which rounds to 256 and is held to 255.
            auto byte = [](double v) { return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L)); };
            planes_[0][i] = byte(0.299 * r + 0.587 * g + 0.114 * b);
            planes_[1][i] = byte(128.0 - 0.168736 * r - 0.331264 * g + 0.5 * b);
            planes_[2][i] = byte(128.0 + 0.5 * r - 0.418688 * g - 0.081312 * b);
        }
        char header[128];
        const int size = std::snprintf(header, sizeof header, "YUV4MPEG2 W%d H%d F%d:1 Ip A1:1 C444 XCOLORRANGE=FULL\n",
                                       screenWidth * scale_, screenHeight * scale_, settings.fps);
        out_.write(header, static_cast<std::size_t>(size));
        out_.check(file_.name());
    }

    ~Y4mWriter() override { discard(); }

    void addFrame(const GraphicsScreen& screen, int, double) override
    {
        const std::uint8_t* pixels = screen.pixels().data();
        // A reader finds the next frame by counting, so exactly three planes of scaled width times
        // height must follow this line.
        out_.write("FRAME\n", 6);
        for (const auto& plane : planes_) {
            for (int y = 0; y < screenHeight; ++y) {
                const std::uint8_t* source = rowAt(pixels, y);
                std::uint8_t* target = row_.data();
                // The mask keeps the index inside the sixteen entries of a plane.
                for (int x = 0; x < screenWidth; ++x)
                    for (int k = 0; k < scale_; ++k)
                        *target++ = plane[source[x] & 15u];
                // The widened row goes out scale_ times, making each pixel a square.
                for (int k = 0; k < scale_; ++k)
                    out_.write(row_.data(), row_.size());
            }
        }
        out_.check(file_.name());
    }

    void finish() override
    {
        out_.flush();
        out_.check(file_.name());
        file_.close();
    }

    void commit() override { file_.commit(); }
    void discard() noexcept override { file_.discard(); }

private:
    // Declared before out_, which is built from its descriptor.
    OutputFile file_;
    BufferedWriter out_;
    int scale_;
    std::vector<std::uint8_t> row_;
    std::array<std::array<std::uint8_t, 16>, 3> planes_{};  // Y, Cb, Cr of each colour
};

}  // namespace

std::unique_ptr<FrameWriter> openY4mWriter(const WriterSettings& settings)
{
    return std::make_unique<Y4mWriter>(settings);
}

}  // namespace flyby::recorder
