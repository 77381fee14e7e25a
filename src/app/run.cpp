// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#include "app/run.hpp"

#include "app/frame_loop.hpp"
#include "app/start_up.hpp"
#include "platform/graphics_screen.hpp"
#include "platform/key_test.hpp"
#include "system/signals.hpp"

namespace flyby {

Run::Run(std::string_view commandLine, Console& console, GraphicsScreen& screen, Clock& clock)
    : commandLine_(commandLine), console_(console), screen_(screen), clock_(clock),
      animation_(std::make_unique<Animation>())
{
}

std::optional<int> Run::endFromOutside() const
{
    if (const int status = signals::terminationStatus(); status != 0)
        return status;
    if (console_.interruptEndsWith && signals::takeInterrupt())
        return *console_.interruptEndsWith;
    return console_.display.endRequested();
}

Step Run::step()
{
    if (phase_ == Phase::ended)
        return Step::end(status_);
    if (const std::optional<int> end = endFromOutside()) {
        // A display that goes away during the prompt still ends a failed run.
        if (phase_ == Phase::report && *end == 0)
            return finish(report_.number());
        return finish(*end);
    }
    try {
        switch (phase_) {
        case Phase::start:
            // The function-key row is off while the program runs.
            screen_.text().showFunctionKeyRow(false);
            prepareAnimation(*animation_, screen_, commandLine_, clock_);
            phase_ = Phase::frame;
            return Step::wait(0);
        case Phase::frame: return frameSteps();
        case Phase::draw: return drawAndTestKeys();
        case Phase::report: break;
        case Phase::ended: break;
        }
    } catch (const RunTimeError& error) {
        phase_ = Phase::report;
        const Step next = report_.start(console_, screen_, error);
        return next.ended ? finish(next.status) : next;
    }
    const Step next = report_.step(console_, screen_);
    return next.ended ? finish(next.status) : next;
}

// The first half of a frame; the second follows at once when there is no
// idle wait, else in the next step, after the wait.
Step Run::frameSteps()
{
    idlePasses_ = beginFrame(*animation_);
    if (idlePasses_ > 0) {
        phase_ = Phase::draw;
        return Step::wait(idlePasses_ * console_.passMicroseconds);
    }
    return drawAndTestKeys();
}

Step Run::drawAndTestKeys()
{
    finishFrame(*animation_, screen_, console_, idlePasses_);
    phase_ = Phase::frame;
    if (signals::takeInterrupt()) {
        // Ctrl+C from outside, at the key test where the keyboard's would be seen.
        return finish(console_.interruptEndsWith.value_or(0));
    }
    if (keyPressed(console_))
        return finish(signals::terminationStatus());
    return Step::frame();
}

Step Run::finish(int status)
{
    // At the end the function-key row is on again and the cursor shown; the
    // text itself is left as it is.
    screen_.text().showCursor(true);
    screen_.text().showFunctionKeyRow(true);
    phase_ = Phase::ended;
    status_ = status;
    return Step::end(status);
}

int runToTheEnd(Run& run)
{
    for (;;) {
        const Step next = run.step();
        if (next.ended)
            return next.status;
    }
}

}  // namespace flyby
