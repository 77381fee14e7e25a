// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#pragma once
// The recorder's output formats and the writer each of them gets (one file a
// format: gif_writer, png_writer, y4m_writer). A writer takes the finished
// frames as they come, with how long each stands for, and streams them out;
// all of its buffers are allocated when it is made. The format comes from the
// target's name and whether it is written directly, never from its contents.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/graphics_screen.hpp"

namespace flyby::recorder {

enum class Format { gif, png, y4m };

// The format a target gets: from its extension (any case), Y4M for standard
// output ("-") and for a device or pipe without a known extension; nullopt
// for an unknown extension on a file.
std::optional<Format> formatForTarget(const std::string& path, bool writtenDirectly);

// The extension of the last part of a path, dot included; empty when it
// has none (a leading dot starts a hidden name, not an extension).
std::string extensionOf(const std::string& path);

struct WriterSettings {
    std::string path;
    bool sixteenColourMode = true;
    int scale = 1;
    int fps = 50;
    std::uint64_t frames = 1;  // how many frames are coming, for the file numbers
};

class FrameWriter {
public:
    virtual ~FrameWriter() = default;
    // `lineColour` is the one colour number beside black that the screen's
    // pixels may hold (the frame's lines are drawn in it), or negative when
    // that is not known. Throws RecordingFailure.
    virtual void addFrame(const GraphicsScreen& screen, int lineColour, double milliseconds) = 0;
    // Writes out what is still held and closes; nothing is in place yet.
    // Throws RecordingFailure.
    virtual void finish() = 0;
    // Moves the finished output into place. Throws RecordingFailure.
    virtual void commit() = 0;
    // Removes whatever was written to temporary files.
    virtual void discard() noexcept = 0;
    // After finish(): what the file could not keep of the run, in words for
    // the user; empty when it keeps it all.
    virtual std::string notice() const { return {}; }
};

// Throws RecordingFailure when the output cannot be created.
std::unique_ptr<FrameWriter> openFrameWriter(Format format, const WriterSettings& settings);

}  // namespace flyby::recorder
