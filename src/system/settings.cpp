// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#include "system/settings.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>

#include "system/quoting.hpp"

namespace flyby {

namespace {

// False for empty text, so true promises at least one digit. A sign, space or point fails.
bool allDigits(std::string_view s)
{
    if (s.empty())
        return false;
    for (char c : s)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// Reads s[0] and s[1] unchecked, so the caller must have checked for two digits first. "47" gives
// 4 * 10 + 7.
int twoDigits(std::string_view s) { return (s[0] - '0') * 10 + (s[1] - '0'); }

// The whole text as a number in fixed notation; false when it is not one.
bool readFixedNotation(std::string_view text, double& value)
{
#if defined(__cpp_lib_to_chars)
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
    // A partial read is not a number: in fixed notation "1e3" stops at the e, so ptr falls short
    // of end. A value too large for a double fails through ec.
    return ec == std::errc() && ptr == end;
#else
    // A library without floating-point from_chars (libc++ 13): the same
    // form checked here, digits with at most one point, then read by strtod,
    // which rounds as correctly (its C locale's point is '.').
    const std::size_t point = text.find('.');
    // Without a point, substr(0, npos) is the whole text. "1.2.3" splits into "1" and "2.3", whose
    // second point fails the digit check.
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? std::string_view{} : text.substr(point + 1);
    const auto digitsOnly = [](std::string_view s) { return s.empty() || allDigits(s); };
    if ((whole.empty() && fraction.empty()) || !digitsOnly(whole) || !digitsOnly(fraction))
        return false;
    // strtod needs a terminating null, which a string_view does not promise, hence the copy.
    // Overflow gives infinity, which parseDecimal refuses.
    value = std::strtod(std::string(text).c_str(), nullptr);
    return true;
#endif
}

}  // namespace

std::optional<double> parseDecimal(std::string_view text)
{
    double value = 0;
    // Signs are refused first, since from_chars would take a leading minus. The finite check is
    // for "inf" and "nan", which from_chars accepts even in fixed notation.
    if (text.empty() || text.front() == '-' || text.front() == '+' || !readFixedNotation(text, value) ||
        !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<ClockReading> parseClockText(std::string_view t)
{
    // The length is settled first, so that the fixed positions read below lie inside the text.
    if (t.size() != 8 && t.size() != 11)
        return std::nullopt;
    if (t[2] != ':' || t[5] != ':' || !allDigits(t.substr(0, 2)) || !allDigits(t.substr(3, 2)) ||
        !allDigits(t.substr(6, 2)))
        return std::nullopt;
    ClockReading r{twoDigits(t.substr(0, 2)), twoDigits(t.substr(3, 2)), twoDigits(t.substr(6, 2)), 0};
    if (t.size() == 11) {
        if (t[8] != '.' || !allDigits(t.substr(9, 2)))
            return std::nullopt;
        r.hundredths = twoDigits(t.substr(9, 2));
    }
    // Two digits alone would let 24:00:00 or 23:59:60 through. Hundredths need no check, as they
    // cannot pass 99.
    if (r.hours > 23 || r.minutes > 59 || r.seconds > 59)
        return std::nullopt;
    return r;
}

namespace {

std::optional<int> wholeNumberOfOneOrMore(std::string_view v)
{
    int n = 0;
    auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
    // The digit check refuses empty text and the minus sign from_chars would take; ec refuses a
    // number beyond int, such as 99999999999. "007" passes as 7.
    if (!allDigits(v) || ec != std::errc() || ptr != v.data() + v.size() || n < 1)
        return std::nullopt;
    return n;
}

// Each reader takes a set value into the settings; false when it is not one
// the variable takes.
bool readDisplay(std::string_view v, Settings& s)
{
    if (v == "window")
        s.display = DisplayKind::window;
    else if (v == "terminal")
        s.display = DisplayKind::terminal;
    else
        return false;
    return true;
}

bool readColours(std::string_view v, Settings& s)
{
    if (v != "16" && v != "8")
        return false;
    s.colours = v == "16" ? 16 : 8;
    return true;
}

bool readScale(std::string_view v, Settings& s)
{
    const auto n = wholeNumberOfOneOrMore(v);
    // A bad value leaves 0 here, but the false result makes readSettings throw, so these settings
    // never reach its caller.
    s.scale = n.value_or(0);
    return n.has_value();
}

bool readFullscreen(std::string_view v, Settings& s)
{
    s.fullscreen = v == "1";
    return v == "1" || v == "0";
}

bool readFrameMs(std::string_view v, Settings& s)
{
    const auto ms = parseDecimal(v);
    s.frameMs = ms.value_or(0);
    // Zero is refused because a frameMs of 0 already stands for one display refresh; 60000 itself
    // is allowed.
    return ms && *ms > 0 && *ms <= 60'000;
}

bool readPassUs(std::string_view v, Settings& s)
{
    const auto us = parseDecimal(v);
    s.passUs = us.value_or(20);
    // Zero is a real value here, and parseDecimal has already refused a minus sign.
    return us && *us <= 1'000'000;
}

bool readClock(std::string_view v, Settings& s)
{
    s.clock = parseClockText(v);
    return s.clock.has_value();
}

bool readTerminalGraphics(std::string_view v, Settings& s)
{
    static constexpr std::pair<std::string_view, TerminalGraphics> names[] = {
        {"auto", TerminalGraphics::automatic},
        {"kitty", TerminalGraphics::kitty},
        {"sixel", TerminalGraphics::sixel},
        {"braille", TerminalGraphics::braille}};
    for (const auto& [name, graphics] : names)
        if (v == name) {
            s.terminalGraphics = graphics;
            return true;
        }
    return false;
}

struct Variable {
    const char* name;
    const char* form;   // how the help shows the value
    const char* help;
    const char* takes;  // what a bad value's message says it takes
    bool (*read)(std::string_view value, Settings& settings);
    bool saverReads;    // the animation's own timing and seed, which flyby-saver shares
};

// The order here is that of the help lines and of the checks: with two bad values, the one listed
// first is reported. The reading, the error message and the help all work from a variable's row.
constexpr Variable variables[] = {
    {"FLYBY_DISPLAY", "window|terminal", "force one display", "'window' or 'terminal'", readDisplay, false},
    {"FLYBY_COLOURS", "16|8", "force the colour mode", "16 or 8", readColours, false},
    {"FLYBY_SCALE", "N", "the window's starting scale (whole number, 1 or more)", "a whole number of 1 or more",
     readScale, false},
    {"FLYBY_FULLSCREEN", "1|0", "start fullscreen (1), or in a window (0, as unset)", "1 or 0", readFullscreen,
     false},
    {"FLYBY_FRAME_MS", "MS", "time one frame stands for (default: one display refresh)",
     "a number of milliseconds above 0, up to 60000", readFrameMs, true},
    {"FLYBY_PASS_US", "US", "time one idle pass stands for (default 20)",
     "a number of microseconds from 0 to 1000000", readPassUs, true},
    {"FLYBY_TERMINAL_GRAPHICS", "auto|kitty|sixel|braille",
     "the terminal's picture (default auto: the best the terminal answers for)",
     "'auto', 'kitty', 'sixel' or 'braille'", readTerminalGraphics, false},
    {"FLYBY_CLOCK", "HH:MM:SS[.hh]", "a fixed time of day for the random seed",
     "a time of day HH:MM:SS or HH:MM:SS.hh", readClock, true},
};

}  // namespace

Settings readSettings(const EnvironmentLookup& lookup, SettingsReader reader)
{
    Settings s;
    for (const Variable& variable : variables) {
        // Skipped before the lookup, so a bad value of a variable the saver does not share cannot
        // throw.
        if (reader == SettingsReader::saver && !variable.saverReads)
            continue;
        const char* value = lookup(variable.name);
        if (value == nullptr || *value == '\0')
            continue;  // unset, or set to nothing: the default
        if (!variable.read(value, s))
            throw UsageError(std::string("bad ") + variable.name + "=" + quoted(value) + ": it takes " + variable.takes);
    }
    return s;
}

std::string settingsHelpText()
{
    std::string text = "Environment of flyby:\n";
    for (const Variable& variable : variables) {
        std::string line = std::string("  ") + variable.name + "=" + variable.form;
        // The help text starts after 33 characters, or two spaces after a longer entry:
        // FLYBY_CLOCK's 27 characters are padded to 33, FLYBY_TERMINAL_GRAPHICS's 50 to 52.
        line.resize(std::max<std::size_t>(line.size() + 2, 33), ' ');
        text += line + variable.help + "\n";
    }
    return text;
}

}  // namespace flyby
