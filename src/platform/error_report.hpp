// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#pragma once
// The run-time error report: the message and the module line on the text
// layer and the console, then, when neither input nor output is redirected,
// the prompt and its wait for a key. The wait is a state that the run's
// later steps poll, so nothing here blocks.

#include <string>

#include "figure/run_time_error.hpp"
#include "platform/display.hpp"
#include "platform/step.hpp"

namespace flyby {

class GraphicsScreen;

// The module name printed in the report, eight characters.
inline constexpr const char* moduleName = "FLYBY   ";

// The report's first block: line break, message, line break, module line,
// line break.
std::string runTimeErrorReportText(const RunTimeError& error);

class ErrorReport {
public:
    // The old prompt's busy pause: 200 x 1000 countdown steps, a fifth of a
    // second here, so a key struck with the error is not taken as the answer.
    static constexpr double promptPauseMicroseconds = 200.0 * 1000.0;
    // How long one poll of the prompt sleeps at most.
    static constexpr double promptPollMicroseconds = 100.0 * 1000.0;

    // Writes the report; the step that follows. Ends with the error's number
    // at once when the prompt is left out.
    Step start(Console& console, GraphicsScreen& screen, const RunTimeError& error);

    // One poll of the prompt: after the pause, the keys already waiting are
    // discarded; then a key, or a keyboard that is gone, ends the report.
    Step step(Console& console, GraphicsScreen& screen);

    int number() const { return number_; }

private:
    enum class Phase { idle, pause, prompt, done };

    Phase phase_ = Phase::idle;
    int number_ = 0;
};

}  // namespace flyby
