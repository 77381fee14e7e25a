// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#pragma once
// Frame pacing, written once for every display that shows frames in real
// time: the steps' frames and waits laid on one timeline, and the sleep on
// the display until the timeline's next point.

#include <chrono>

#include "platform/display.hpp"
#include "platform/step.hpp"

namespace flyby {

// A span given in microseconds, held below what a steady-clock time point
// can take: a century stands for "for ever".
std::chrono::nanoseconds durationOf(double microseconds);

class FramePacer {
public:
    using Clock = std::chrono::steady_clock;

    // A timeline left this far behind (a stall, a stop) starts afresh
    // instead of rushing through the frames it missed.
    static constexpr std::chrono::milliseconds catchUpLimit{250};

    explicit FramePacer(std::chrono::nanoseconds frameTime, Clock::time_point start = Clock::now());

    // Lays the time a step stands for on the timeline.
    void add(const Step& step, Clock::time_point now = Clock::now());
    Clock::time_point deadline() const { return deadline_; }

    // Sleeps on the display until the deadline, or until a terminating
    // signal, an interrupt (SIGINT, Ctrl+C), the display's end or (for a
    // prompt) a key cuts it short.
    void sleep(Display& display, bool untilKey) const;

private:
    std::chrono::nanoseconds frameTime_;
    Clock::time_point deadline_;
};

// The native loop: steps the run and sleeps between steps until it ends.
template <class StepFunction>
int runPaced(Display& display, StepFunction&& step)
{
    FramePacer pacer(display.frameTime());
    for (;;) {
        const Step next = step();
        if (next.ended)
            return next.status;
        pacer.add(next);
        pacer.sleep(display, next.untilKey);
    }
}

}  // namespace flyby
