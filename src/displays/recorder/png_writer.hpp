// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#pragma once
// The PNG writer: every frame a 4-bit indexed PNG with square pixels,
// named <stem>-<number><extension> beside the target. The frames are
// written to a private directory there and moved in together at the end,
// so a failed run leaves none of them; a set moved in part is taken back
// and the older files it replaced are put back as they were. Uses libpng
// and POSIX files (mkdtemp, link, rename).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "displays/recorder/frame_writers.hpp"

namespace flyby::recorder {

// How the frames of a recording to a path are named: <directory><stem>-
// <number><extension>, the number as wide as frameNumberWidth gives.
struct PngFrameNames {
    std::string directory, stem, extension;

    // Whether a file name (without its folder) is that of one of frames 1
    // to `frames`.
    bool isFrame(std::string_view fileName, std::uint64_t frames) const;
};

PngFrameNames pngFrameNames(const std::string& path);

// Throws RecordingFailure when the private directory cannot be made.
std::unique_ptr<FrameWriter> openPngWriter(const WriterSettings& settings);

// The width of the frame numbers in PNG file names: 4, or more when the
// frame count needs it.
int frameNumberWidth(std::uint64_t frames);

}  // namespace flyby::recorder
