// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#pragma once
// A whole headless run: the program recorded for a number of frames into a
// GIF, PNG frames or a Y4M stream.

#include <cstdint>
#include <optional>
#include <string>

#include "system/clock.hpp"
#include "displays/recorder/frame_writers.hpp"

namespace flyby::recorder {

struct RecordOptions {
    std::uint64_t frames = 300;
    std::string out = "flyby.gif";
    Format format = Format::gif;
    bool sixteenColourMode = true;
    int fps = 50;
    double passMicroseconds = 20;
    int scale = 1;
    std::optional<ClockReading> clock = ClockReading{12, 34, 56, 0};  // nullopt: the real time of day
    std::string trace;  // empty: no trace; "-": standard output
    std::string commandLine;
    bool progress = false;
};

struct RecordOutcome {
    int status = 0;
    std::string message;  // for the recorder's own failures; empty otherwise
    int error = 0;        // errno of a failed write or create
    std::string notice{};  // after success: what the recording could not keep
};

// Runs the program and leaves the output in place only when it ends
// normally. A run-time error has already been reported on standard error
// when this returns its number.
RecordOutcome record(const RecordOptions& options);

}  // namespace flyby::recorder
