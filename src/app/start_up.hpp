// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#pragma once
// Start-up: the command line and the clock become the animation's settings
// and seed, the screen is cleared and the figure tables filled.

#include <span>
#include <string>
#include <string_view>

#include "app/animation.hpp"
#include "system/clock.hpp"

namespace flyby {

class GraphicsScreen;

// The process arguments joined with single spaces, leading spaces removed,
// a-z upper-cased; bytes of multi-byte characters are left alone.
std::string commandLineText(std::span<const std::string_view> arguments);
// The same from a process's argv (after argv[0]).
std::string commandLineText(int argc, const char* const* argv);

// "HH:MM:SS", rounded to the nearest second (50 hundredths and more round
// up, carrying into the minutes and the hours).
std::string timeOfDayText(const ClockReading& reading);

// Steps 1 to 6 of start-up; raises the run-time errors of the command line.
void prepareAnimation(Animation& animation, GraphicsScreen& screen, std::string_view commandLine, Clock& clock);

}  // namespace flyby
