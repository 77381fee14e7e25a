// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#pragma once
// The Y4M writer: a raw 4:4:4 YUV stream at the run's frame rate, every
// pixel exact (the palette converted once with the full-range BT.601
// matrix), for a file, a pipe or standard output. No library beyond the
// output file's buffer.

#include <memory>

#include "displays/recorder/frame_writers.hpp"

namespace flyby::recorder {

// Throws RecordingFailure when the output cannot be created or written.
std::unique_ptr<FrameWriter> openY4mWriter(const WriterSettings& settings);

}  // namespace flyby::recorder
