// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#pragma once
// The animated GIF writer: the palette as the global colour map, a loop
// forever, and after the first whole frame only the box that changed, each
// frame held back until the next one differs so that a run of equal frames
// becomes one long frame. giflib writes the stream's framing; the image data
// comes from GifImageEncoder, straight into the output file's buffer.

#include <cmath>
#include <cstdint>
#include <memory>

#include "displays/recorder/frame_writers.hpp"

namespace flyby::recorder {

// Throws RecordingFailure when the file cannot be created or started.
std::unique_ptr<FrameWriter> openGifWriter(const WriterSettings& settings);

// GIF frame delays: hundredths of a second, never below the 2 that browsers
// still honour, with the rounding error carried into the next frame so the
// recording keeps the time of the run. A frame stretched to the minimum is
// not taken back from later frames.
class GifDelays {
public:
    static constexpr int minimum = 2;
    static constexpr int maximum = 65535;

    int next(double milliseconds);
    // How many delays were cut to the maximum: frames longer than a GIF
    // can hold (655.35 s).
    std::uint64_t cut() const { return cut_; }
    // Whether a frame this long would come out below the minimum: the GIF
    // writer then merges it into the next, so playback keeps real time.
    bool tooShort(double milliseconds) const { return std::floor(milliseconds / 10.0 + carry_ + 0.5) < minimum; }

private:
    double carry_ = 0;
    std::uint64_t cut_ = 0;
};

}  // namespace flyby::recorder
