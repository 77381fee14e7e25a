// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#include "app/start_up.hpp"

#include <utility>
#include <vector>

#include "figure/number_text.hpp"
#include "figure/numeric.hpp"
#include "platform/graphics_screen.hpp"

namespace flyby {

// Turns the process arguments and two clock readings into the state the frame loop starts from.
// commandLineText makes the single string that prepareAnimation parses for spin direction and
// delay count; timeOfDayText supplies the digits of the random seed. prepareAnimation has to
// finish before the first frame, which needs the tables, pi and counters it sets.
std::string commandLineText(std::span<const std::string_view> arguments)
{
    std::string text;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (i > 0)
            text += ' ';
        text += arguments[i];
    }
    const std::size_t first = text.find_first_not_of(' ');
    // Text that is empty or all spaces has no first non-space, so everything is erased.
    text.erase(0, first == std::string::npos ? text.size() : first);
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

std::string commandLineText(int argc, const char* const* argv)
{
    std::vector<std::string_view> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i]);
    return commandLineText(arguments);
}

std::string timeOfDayText(const ClockReading& reading)
{
    // The carry runs upwards from the seconds: 23:59:59 with 50 hundredths becomes 60 seconds,
    // then 60 minutes, then hour 24, which wraps to 00:00:00.
    int seconds = reading.seconds + (reading.hundredths >= 50 ? 1 : 0);
    int minutes = reading.minutes + seconds / 60;
    seconds %= 60;
    int hours = reading.hours + minutes / 60;
    minutes %= 60;
    hours %= 24;
    const char digits[] = "0123456789";
    std::string text = "00:00:00";
    for (auto [at, value] : {std::pair{0, hours}, std::pair{3, minutes}, std::pair{6, seconds}}) {
        text[static_cast<std::size_t>(at)] = digits[value / 10 % 10];
        text[static_cast<std::size_t>(at + 1)] = digits[value % 10];
    }
    return text;
}

void prepareAnimation(Animation& animation, GraphicsScreen& screen, std::string_view commandLine, Clock& clock)
{
    animation.delayCount = 0;
    animation.spin.spinSign = 1;

    if (!commandLine.empty()) {
        if (commandLine.front() == '-') {
            animation.spin.spinSign = -1;
            animation.delayCount = parseNumberText(commandLine.substr(1));
        } else {
            animation.delayCount = parseNumberText(commandLine);
        }
    }

    const std::string first = timeOfDayText(clock.read());
    const std::string second = timeOfDayText(clock.read());
    // Seconds of the first reading, then minutes of the second: 12:34:56 read twice gives 5634.
    const std::string seedText = first.substr(6, 2) + second.substr(3, 2);
    reseedRandom(animation.random, parseNumberText(seedText));

    screen.clearScreen();
    fillFigureTables(animation.tables);

    animation.spin.pi = num::oldPi;
    animation.spinAngle = 36;
    // Zero makes the first beginFrame spawn a figure.
    animation.depthStep = 0;
}

}  // namespace flyby
