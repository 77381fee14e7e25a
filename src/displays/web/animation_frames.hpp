// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#pragma once
// The run stepped from the browser's animation-frame callback. Frames and
// waits lie on one timeline, as in the native loop (platform/pacer.hpp),
// but nothing sleeps: each callback steps while the timeline is due and
// returns, so a wait is time owed before the next step. At most one frame
// is shown a callback, as a frame stands for one display refresh. A prompt's
// poll is due early when a key has come.

#include <chrono>
#include <optional>

#include "platform/pacer.hpp"
#include "platform/step.hpp"

namespace flyby::web {

class AnimationFrames {
public:
    // A step due within this much of a callback's time is taken in that
    // callback: the callbacks' times jitter around the refresh.
    static constexpr double toleranceMs = 1000.0 / 120;

    explicit AnimationFrames(std::chrono::nanoseconds frameTime = std::chrono::nanoseconds{16'666'667})
        : frameTime_(frameTime) {}

    // One callback at `nowMs` (the page's clock, in milliseconds): steps the
    // run while it is due and gives the last step taken (the one before, when
    // none was due). `keyWaiting` says whether a key stroke has come.
    template <class StepFunction>
    Step advance(double nowMs, bool keyWaiting, StepFunction&& step)
    {
        const FramePacer::Clock::time_point now{durationOf(nowMs * 1000.0)};
        if (!pacer_) {
            pacer_.emplace(frameTime_, now);
        }
        const auto tolerance = durationOf(toleranceMs * 1000.0);
        while (!last_.ended) {
            const bool keyCutsWaitShort = last_.untilKey && keyWaiting;
            if (!keyCutsWaitShort && now + tolerance < pacer_->deadline())
                break;
            last_ = step();
            if (last_.ended)
                break;
            pacer_->add(last_, now);
            if (last_.frameShown)
                break;
            keyWaiting = false;  // the step has seen the keys
        }
        return last_;
    }

private:
    std::chrono::nanoseconds frameTime_;
    std::optional<FramePacer> pacer_;
    Step last_ = Step::wait(0);
};

}  // namespace flyby::web
