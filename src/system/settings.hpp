// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#pragma once
// flyby's settings, read from FLYBY_* environment variables. A bad value is a
// usage failure that names the variable and the values it takes.

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "system/clock.hpp"

namespace flyby {

class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class DisplayKind { automatic, window, terminal };

// The terminal's picture: the best it answers for, or one forced.
enum class TerminalGraphics { automatic, kitty, sixel, braille };

struct Settings {
    DisplayKind display = DisplayKind::automatic;
    int colours = 0;         // 16 or 8 to force the mode; 0 lets the display probe
    int scale = 0;           // the window's starting scale; 0 picks the largest that fits
    bool fullscreen = false;
    double frameMs = 0;      // what one frame stands for; 0 means one display refresh
    double passUs = 20;      // what one idle pass stands for
    std::optional<ClockReading> clock;  // a fixed time of day for the seed
    TerminalGraphics terminalGraphics = TerminalGraphics::automatic;
};

// Looks a variable up; nullptr when it is not set.
using EnvironmentLookup = std::function<const char*(const char*)>;

// Who reads: flyby takes every variable; flyby-saver only those of the
// animation's timing and seed (FLYBY_FRAME_MS, FLYBY_PASS_US, FLYBY_CLOCK),
// so that a value meant for flyby's window or terminal, good or bad, never
// stops the screensaver. What it does not read keeps its default.
enum class SettingsReader { flyby, saver };

// Throws UsageError for a bad value of a variable `reader` reads.
Settings readSettings(const EnvironmentLookup& lookup, SettingsReader reader = SettingsReader::flyby);

// "HH:MM:SS" or "HH:MM:SS.hh"; nullopt when malformed.
std::optional<ClockReading> parseClockText(std::string_view text);

// A positive or non-negative decimal number (no sign, no exponent junk);
// nullopt when the text is not one.
std::optional<double> parseDecimal(std::string_view text);

// The lines `flyby-record --help` prints about these variables, made from
// the same table that reads them.
std::string settingsHelpText();

}  // namespace flyby
