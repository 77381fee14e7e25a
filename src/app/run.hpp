// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#pragma once
// The whole program over a console, one step at a time: start-up, the frame
// loop, and the two ways it ends. A step does start-up, or one frame (in two
// steps where the frame's idle wait stands between its halves), or one poll
// of the error report's prompt, and says what comes next. The end is a
// returned status, never an exception.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/animation.hpp"
#include "platform/error_report.hpp"
#include "platform/step.hpp"

namespace flyby {

class Clock;
class GraphicsScreen;
struct Console;

class Run {
public:
    // Nothing runs until the first step. The console, screen and clock must
    // outlive the run.
    Run(std::string_view commandLine, Console& console, GraphicsScreen& screen, Clock& clock);

    // Exit statuses: 0 after a key or the end of redirected input, the
    // error's number after a run-time error, 128 + the signal after a
    // terminating signal, or what the display's end carries.
    Step step();

    bool ended() const { return phase_ == Phase::ended; }
    Animation& animation() { return *animation_; }
    const Animation& animation() const { return *animation_; }
    GraphicsScreen& screen() { return screen_; }

private:
    enum class Phase { start, frame, draw, report, ended };

    Step frameSteps();
    Step drawAndTestKeys();
    Step finish(int status);
    std::optional<int> endFromOutside() const;

    std::string commandLine_;
    Console& console_;
    GraphicsScreen& screen_;
    Clock& clock_;
    std::unique_ptr<Animation> animation_;
    ErrorReport report_;
    Phase phase_ = Phase::start;
    double idlePasses_ = 0;  // of the frame whose second half is due
    int status_ = 0;
};

// Steps a run to its end without letting any time pass: what a headless
// caller does. Gives the exit status.
int runToTheEnd(Run& run);

}  // namespace flyby
