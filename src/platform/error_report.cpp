// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#include "platform/error_report.hpp"

#include <cstdio>

#include "platform/graphics_screen.hpp"
#include "system/signals.hpp"

namespace flyby {

namespace {

void writeConsole(Console& console, GraphicsScreen& screen, std::string_view text)
{
    // The text layer is written first because the display shows the screen as it then stands.
    screen.text().write(text);
    console.display.writeConsole(screen, text);
}

}  // namespace

std::string runTimeErrorReportText(const RunTimeError& error)
{
    // Exactly eight hex digits, a colon and the terminator; the masks keep each half to four
    // digits, so 0x00012345 prints as 0001:2345.
    char address[10];
    std::snprintf(address, sizeof address, "%04X:%04X", static_cast<unsigned>(error.address() >> 16) & 0xFFFFu,
                  static_cast<unsigned>(error.address()) & 0xFFFFu);
    std::string text = "\n";
    text += error.what();
    text += "\nmodule=";
    text += moduleName;
    text += " at address ";
    text += address;
    text += "\n";
    return text;
}

Step ErrorReport::start(Console& console, GraphicsScreen& screen, const RunTimeError& error)
{
    number_ = error.number();
    // A key ends the run with the error's number now, and so does Ctrl+C
    // from outside when the run cannot take its step in time.
    signals::setInterruptStatus(number_);
    writeConsole(console, screen, runTimeErrorReportText(error));
    if (console.redirectedInput != nullptr || console.outputRedirected) {
        phase_ = Phase::done;
        return Step::end(number_);
    }
    writeConsole(console, screen, "\n何かキーを押してください");
    phase_ = Phase::pause;
    return Step::wait(promptPauseMicroseconds);
}

Step ErrorReport::step(Console& console, GraphicsScreen& screen)
{
    KeyStroke stroke;
    switch (phase_) {
    case Phase::idle:
    case Phase::done: return Step::end(number_);
    case Phase::pause:
        // Empties both sources, so neither a key nor an interrupt from the pause answers the
        // prompt.
        while (console.display.pollKeyStroke(stroke) || signals::takeInterrupt()) {
        }
        phase_ = Phase::prompt;
        [[fallthrough]];
    // A lost keyboard counts as an answer, otherwise the polling might never end.
    case Phase::prompt:
        // Ctrl+C from outside answers the prompt as the keyboard's would.
        if (!signals::takeInterrupt() && !console.display.pollKeyStroke(stroke) && !console.display.keyboardGone())
            return Step::waitForKey(promptPollMicroseconds);
        writeConsole(console, screen, "\n");
        phase_ = Phase::done;
        return Step::end(number_);
    }
    return Step::end(number_);
}

}  // namespace flyby
