// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#pragma once
// The recorder's trace: one JSON object a line for each recorded frame, the
// frame's number and the reals the figure was drawn from, written like the
// recording itself (a temporary file moved into place at the end, or
// directly to a device, a pipe or standard output). Uses the output file
// and its buffer; a line is at most a few hundred bytes.

#include <cstddef>
#include <string>

#include "platform/display.hpp"
#include "displays/recorder/output_file.hpp"

namespace flyby::recorder {

class TraceWriter {
public:
    // Throws RecordingFailure when the file cannot be created.
    explicit TraceWriter(const std::string& path);
    void write(const FrameInfo& frame);  // throws RecordingFailure
    void finish();                       // throws RecordingFailure
    void commit() { file_.commit(); }
    void discard() noexcept { file_.discard(); }

private:
    OutputFile file_;
    BufferedWriter out_;
};

// The trace's line for one frame, newline included, into `buffer`; gives
// its length.
std::size_t traceLine(const FrameInfo& frame, char* buffer, std::size_t size);

}  // namespace flyby::recorder
