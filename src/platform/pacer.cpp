// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#include "platform/pacer.hpp"

#include <algorithm>
#include <cstdint>

#include "system/signals.hpp"

namespace flyby {

std::chrono::nanoseconds durationOf(double microseconds)
{
    constexpr double century = 100.0 * 365.25 * 24 * 3600 * 1e6;
    // Written as a negation so that NaN, which fails every comparison, also gives zero.
    if (!(microseconds > 0))
        return std::chrono::nanoseconds{0};
    // The limit is about 3.16e18 ns, under the 9.22e18 an int64 holds; infinity is cut to it
    // before the cast.
    return std::chrono::nanoseconds{static_cast<std::int64_t>(std::min(microseconds, century) * 1000.0)};
}

FramePacer::FramePacer(std::chrono::nanoseconds frameTime, Clock::time_point start)
    : frameTime_(frameTime), deadline_(start)
{
}

void FramePacer::add(const Step& step, Clock::time_point now)
{
    // A timeline 200 ms late keeps its deadline and catches up; one 300 ms late restarts from now.
    if (deadline_ < now - catchUpLimit)
        deadline_ = now;
    if (step.frameShown)
        deadline_ += frameTime_;
    deadline_ += durationOf(step.waitMicroseconds);
}

void FramePacer::sleep(Display& display, bool untilKey) const
{
    // A wait can return before the deadline, so the clock and the end conditions are checked again
    // each time round.
    for (;;) {
        if (signals::pending() || display.endRequested())
            return;
        const Clock::time_point now = Clock::now();
        if (now >= deadline_)
            return;
        display.waitForEvents(deadline_ - now, untilKey);
        if (untilKey)
            return;  // the step looks for the key, and asks again
    }
}

}  // namespace flyby
