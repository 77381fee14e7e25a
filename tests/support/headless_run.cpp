// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#include "support/headless_run.hpp"

namespace flyby::testing {

// Drives a run one step at a time: step notes the wait, the exit status and the key polls in a
// row, and frames and toEnd repeat it until their goal, the end of the run or too many polls.
HeadlessRun::HeadlessRun(std::string_view commandLine, Display* display, bool sixteenColourMode,
                         ClockReading reading)
    : screen_(std::make_unique<GraphicsScreen>(sixteenColourMode)), clock_(reading),
      console_{display != nullptr ? *display : nullDisplay_}, run_(commandLine, console_, *screen_, clock_)
{
}

Step HeadlessRun::step()
{
    const Step next = run_.step();
    keyWaitsInARow_ = next.untilKey ? keyWaitsInARow_ + 1 : 0;
    // A wait that comes with the ending step is not noted.
    if (next.ended)
        status_ = next.status;
    else if (next.waitMicroseconds > 0)
        waits.push_back(next.waitMicroseconds);
    return next;
}

bool HeadlessRun::frames(std::uint64_t count)
{
    // Steps without a frame don't count, and a count of 0 returns true without stepping.
    for (std::uint64_t shown = 0; shown < count;) {
        const Step next = step();
        if (next.ended || keyWaitsInARow_ >= stuckKeyWaits)
            return false;
        if (next.frameShown)
            ++shown;
    }
    return true;
}

int HeadlessRun::toEnd()
{
    while (!step().ended) {
        if (keyWaitsInARow_ >= stuckKeyWaits)
            return stuckAtPrompt;
    }
    return status_;
}

}  // namespace flyby::testing
