// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
// The trace's lines through snprintf, into the output file's buffer.

#include "displays/recorder/trace_writer.hpp"

#include <algorithm>
#include <cstdio>

namespace flyby::recorder {

// Formats one frame's values as a JSON line in a local buffer and passes it through a buffered
// writer into the trace's output file. Each write ends with a check that names the file, so a
// failure surfaces at the frame that met it. finish() flushes before it closes, since the last
// lines may still be in the buffer.
std::size_t traceLine(const FrameInfo& f, char* buffer, std::size_t size)
{
    // Nine significant digits read back to the same single.
    const int length = std::snprintf(
        buffer, size,
        "{\"frame\":%llu,\"depthStep\":%.9g,\"spinAngle\":%.9g,\"figureX\":%.9g,\"figureY\":%.9g,"
        "\"figureColour\":%.9g,\"frameOriginX\":%.9g,\"frameOriginY\":%.9g,\"idlePasses\":%.0f,\"colour\":%d}\n",
        static_cast<unsigned long long>(f.frameNumber), static_cast<double>(f.depthStep),
        static_cast<double>(f.spinAngle), static_cast<double>(f.figureX), static_cast<double>(f.figureY),
        static_cast<double>(f.figureColour), static_cast<double>(f.frameOriginX),
        static_cast<double>(f.frameOriginY), f.idlePasses, f.colourDrawn);
    // snprintf returns the length the whole line needs, so 600 in a 512-byte buffer gives 511, the
    // characters really stored; an error gives 0. `size` must be at least 1, or size - 1 wraps.
    return std::min(static_cast<std::size_t>(std::max(length, 0)), size - 1);
}

TraceWriter::TraceWriter(const std::string& path) : file_(path), out_(file_.fd()) {}

void TraceWriter::write(const FrameInfo& frame)
{
    char line[512];
    out_.write(line, traceLine(frame, line, sizeof line));
    out_.check(file_.name());
}

void TraceWriter::finish()
{
    out_.flush();
    out_.check(file_.name());
    file_.close();
}

}  // namespace flyby::recorder
