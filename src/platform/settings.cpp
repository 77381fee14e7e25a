/*
 * Builds the program's settings from environment variables, fetched one by one through the
 * caller's lookup. The parsers report bad text by returning nullopt, and readSettings turns that
 * into a UsageError naming the variable, so the first bad value ends the reading. A variable that
 * is unset or empty leaves the default in Settings untouched.
 */
#include "platform/settings.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace flyby {

namespace {

// Empty text is refused, so a caller needs no separate check for it. Only ASCII 0 to 9 count,
// whatever the locale.
bool allDigits(std::string_view s)
{
    if (s.empty())
        return false;
    for (char c : s)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// Needs at least two characters, both already checked as digits: "47" gives 4 * 10 + 7 = 47.
int twoDigits(std::string_view s) { return (s[0] - '0') * 10 + (s[1] - '0'); }

}  // namespace

std::optional<double> parseDecimal(std::string_view text)
{
    double value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
    // The fixed format stops at an exponent, so "1e3" leaves ptr short of the end and is refused,
    // as is "5ms". from_chars also reads "inf" and "nan", which the finite check turns away.
    if (text.empty() || text.front() == '-' || text.front() == '+' || ec != std::errc() || ptr != end ||
        !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<ClockReading> parseClockText(std::string_view t)
{
    // Only "HH:MM:SS" (8 characters) and "HH:MM:SS.hh" (11) pass, which keeps the fixed indexes
    // below inside the text.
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
    // The digits alone allow up to 99, so the ranges are checked here; "23:59:60" is refused.
    // Hundredths need no check, as two digits cannot exceed 99.
    if (r.hours > 23 || r.minutes > 59 || r.seconds > 59)
        return std::nullopt;
    return r;
}

Settings readSettings(const EnvironmentLookup& lookup)
{
    Settings s;
    auto value = [&lookup](const char* name) -> std::optional<std::string_view> {
        const char* v = lookup(name);
        if (v == nullptr || *v == '\0')
            return std::nullopt;
        return std::string_view(v);
    };
    // Always throws, so the code after a call to it can rely on the value being good.
    auto fail = [](const char* name, std::string_view got, const char* takes) {
        throw UsageError(std::string("bad ") + name + "='" + std::string(got) + "': it takes " + takes);
    };

    if (auto v = value("FLYBY_DISPLAY")) {
        if (*v == "window")
            s.display = DisplayKind::window;
        else if (*v == "terminal")
            s.display = DisplayKind::terminal;
        else
            fail("FLYBY_DISPLAY", *v, "'window' or 'terminal'");
    }
    if (auto v = value("FLYBY_COLOURS")) {
        if (*v == "16")
            s.colours = 16;
        else if (*v == "8")
            s.colours = 8;
        else
            fail("FLYBY_COLOURS", *v, "16 or 8");
    }
    if (auto v = value("FLYBY_SCALE")) {
        int scale = 0;
        auto [ptr, ec] = std::from_chars(v->data(), v->data() + v->size(), scale);
        // The digit check refuses signs, and ec catches numbers too big for an int: "99999999999"
        // is all digits but out of range.
        if (!allDigits(*v) || ec != std::errc() || ptr != v->data() + v->size() || scale < 1)
            fail("FLYBY_SCALE", *v, "a whole number of 1 or more");
        s.scale = scale;
    }
    if (auto v = value("FLYBY_FULLSCREEN")) {
        if (*v == "1")
            s.fullscreen = true;
        else if (*v != "0")
            fail("FLYBY_FULLSCREEN", *v, "1 (or 0)");
    }
    if (auto v = value("FLYBY_FRAME_MS")) {
        auto ms = parseDecimal(*v);
        // Zero parses but is refused here, because the displays read a frameMs of 0 as not set and
        // pick their own frame time.
        if (!ms || *ms <= 0)
            fail("FLYBY_FRAME_MS", *v, "a number of milliseconds above 0");
        s.frameMs = *ms;
    }
    if (auto v = value("FLYBY_PASS_US")) {
        auto us = parseDecimal(*v);
        if (!us)
            fail("FLYBY_PASS_US", *v, "a number of microseconds, 0 or more");
        s.passUs = *us;
    }
    if (auto v = value("FLYBY_CLOCK")) {
        s.clock = parseClockText(*v);
        if (!s.clock)
            fail("FLYBY_CLOCK", *v, "a time of day HH:MM:SS or HH:MM:SS.hh");
    }
    return s;
}

const char* settingsHelpText()
{
    return "Environment of flyby:\n"
           "  FLYBY_DISPLAY=window|terminal  force one display\n"
           "  FLYBY_COLOURS=16|8             force the colour mode\n"
           "  FLYBY_SCALE=N                  the window's starting scale (whole number, 1 or more)\n"
           "  FLYBY_FULLSCREEN=1             start fullscreen\n"
           "  FLYBY_FRAME_MS=MS              time one frame stands for (default: one display refresh)\n"
           "  FLYBY_PASS_US=US               time one idle pass stands for (default 20)\n"
           "  FLYBY_CLOCK=HH:MM:SS[.hh]      a fixed time of day for the random seed\n";
}

}  // namespace flyby
