#pragma once
// Start-up: the command line and the clock become the animation's settings
// and seed, the screen is cleared and the figure tables filled, then the
// frame loop takes over.

#include <span>
#include <string>
#include <string_view>

#include "app/animation.hpp"

namespace flyby {

class GraphicsScreen;
struct Console;

// A reading of the time of day with hundredths.
struct ClockReading {
    int hours = 0, minutes = 0, seconds = 0, hundredths = 0;
};

// The time of day as a platform service, so runs can be made reproducible.
class Clock {
public:
    virtual ~Clock() = default;
    virtual ClockReading read() = 0;
};

// The process arguments joined with single spaces, leading spaces removed,
// a-z upper-cased; bytes of multi-byte characters are left alone.
std::string commandLineText(std::span<const std::string_view> arguments);

// "HH:MM:SS", rounded to the nearest second (50 hundredths and more round
// up, carrying into the minutes and the hours).
std::string timeOfDayText(const ClockReading& reading);

// Steps 1 to 6 of start-up; raises the run-time errors of the command line.
void prepareAnimation(Animation& animation, GraphicsScreen& screen, std::string_view commandLine, Clock& clock);

// All of start-up, ending in the frame loop; never returns.
[[noreturn]] void startUp(Animation& animation, GraphicsScreen& screen, Console& console, std::string_view commandLine,
                          Clock& clock);

}  // namespace flyby
