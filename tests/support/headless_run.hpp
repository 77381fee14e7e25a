// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#pragma once
// The program run with no device, stepped by hand: a fixed clock, a screen
// of its own and a display that the caller gives (one that shows nothing by
// default). Tests, benchmarks and the fuzzer share it.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "app/run.hpp"
#include "system/clock.hpp"
#include "platform/display.hpp"
#include "platform/graphics_screen.hpp"
#include "platform/null_display.hpp"

namespace flyby::testing {

class HeadlessRun {
public:
    // Nothing runs until the first step: the console can still be set up.
    explicit HeadlessRun(std::string_view commandLine = "", Display* display = nullptr,
                         bool sixteenColourMode = true, ClockReading reading = {12, 34, 56, 0});

    // A run that polls for a key this many times in a row waits for one
    // its display never gives (a prompt with the keyboard left open):
    // stepping stops there, so a test fails at once rather than at its
    // timeout.
    static constexpr int stuckKeyWaits = 10'000;
    // What toEnd gives for such a run: no exit status is negative.
    static constexpr int stuckAtPrompt = -1;

    // Steps until `count` more frames have been shown; false when the run
    // ended first, or is stuck waiting for a key.
    bool frames(std::uint64_t count);
    // Steps to the end; the exit status, or stuckAtPrompt.
    int toEnd();
    // One step, its wait noted.
    Step step();

    Animation& animation() { return run_.animation(); }
    GraphicsScreen& screen() { return *screen_; }
    Console& console() { return console_; }
    bool ended() const { return run_.ended(); }
    int status() const { return status_; }

    // The wait of every step that asked for time to pass, in order.
    std::vector<double> waits;

private:
    NullDisplay nullDisplay_;
    std::unique_ptr<GraphicsScreen> screen_;
    FixedClock clock_;
    Console console_;
    Run run_;
    int status_ = 0;
    int keyWaitsInARow_ = 0;
};

}  // namespace flyby::testing
