// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#pragma once
// The recorder's progress: a one-line bar on standard error, redrawn at
// most five times a second (and at the last frame), erased before anything
// else is written there. A failed write is let go: the bar is only a help.
// Uses the monotonic clock and writeAll (system/system_calls.hpp).

#include <cstdint>

namespace flyby::recorder {

class ProgressBar {
public:
    ProgressBar(bool shown, std::uint64_t total) : shown_(shown), total_(total) {}
    void update(std::uint64_t done);
    void clear();

private:
    bool shown_;
    bool drawn_ = false;
    std::uint64_t total_;
    std::int64_t lastDrawNs_ = 0;
};

}  // namespace flyby::recorder
