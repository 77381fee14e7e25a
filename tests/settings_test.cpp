// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#include "system/settings.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "system/quoting.hpp"

namespace flyby {
namespace {

// Reads settings from a map in place of the real environment, so variables set in the shell
// running the tests can't change a result. A name missing from the map gives null, as getenv does.
Settings read(const std::map<std::string, std::string>& env, SettingsReader reader = SettingsReader::flyby)
{
    // The pointers handed out lead into the map's own strings and are good only while it lives. In
    // many calls the map is a temporary that ends with the statement.
    return readSettings(
        [&env](const char* name) -> const char* {
            auto it = env.find(name);
            return it == env.end() ? nullptr : it->second.c_str();
        },
        reader);
}

TEST(Settings, Defaults)
{
    const Settings s = read({});
    EXPECT_EQ(s.display, DisplayKind::automatic);
    // For colours, scale and frame time, 0 means nothing was set; FLYBY_SCALE and FLYBY_FRAME_MS
    // refuse "0" as a value. A pass time of 0 is a real setting, so its default of 20 is distinct
    // from it.
    EXPECT_EQ(s.colours, 0);
    EXPECT_EQ(s.scale, 0);
    EXPECT_FALSE(s.fullscreen);
    EXPECT_EQ(s.frameMs, 0);
    EXPECT_EQ(s.passUs, 20);
    EXPECT_FALSE(s.clock);
    EXPECT_EQ(s.terminalGraphics, TerminalGraphics::automatic);
}

TEST(Settings, GoodValues)
{
    const Settings s = read({{"FLYBY_DISPLAY", "terminal"}, {"FLYBY_COLOURS", "8"}, {"FLYBY_SCALE", "3"},
                             {"FLYBY_FULLSCREEN", "1"}, {"FLYBY_FRAME_MS", "16.5"}, {"FLYBY_PASS_US", "0"},
                             {"FLYBY_CLOCK", "10:59:59.50"}});
    EXPECT_EQ(s.display, DisplayKind::terminal);
    EXPECT_EQ(s.colours, 8);
    EXPECT_EQ(s.scale, 3);
    EXPECT_TRUE(s.fullscreen);
    // 16.5 has an exact binary form, so comparing for equality is sound.
    EXPECT_EQ(s.frameMs, 16.5);
    EXPECT_EQ(s.passUs, 0);
    // An assertion that stops the test, since the next lines dereference the clock.
    ASSERT_TRUE(s.clock);
    EXPECT_EQ(s.clock->minutes, 59);
    EXPECT_EQ(s.clock->hundredths, 50);
}

TEST(Settings, TerminalGraphics)
{
    const std::pair<const char*, TerminalGraphics> cases[] = {{"auto", TerminalGraphics::automatic},
                                                              {"kitty", TerminalGraphics::kitty},
                                                              {"sixel", TerminalGraphics::sixel},
                                                              {"braille", TerminalGraphics::braille}};
    for (const auto& [value, graphics] : cases)
        EXPECT_EQ(read({{"FLYBY_TERMINAL_GRAPHICS", value}}).terminalGraphics, graphics) << value;
}

TEST(Settings, FullscreenIsOneOrZero)
{
    EXPECT_TRUE(read({{"FLYBY_FULLSCREEN", "1"}}).fullscreen);
    EXPECT_FALSE(read({{"FLYBY_FULLSCREEN", "0"}}).fullscreen);
    // "01" and " 1" would both come out as 1 from a lenient number parser, so they show that the
    // text itself has to match.
    for (const char* bad : {"2", "yes", "01", " 1"})
        EXPECT_THROW(read({{"FLYBY_FULLSCREEN", bad}}), UsageError) << bad;
}

TEST(Settings, TheBoundsAreTaken)
{
    // Both upper limits are inclusive: 60000.5 and 1000001 are refused in
    // BadValuesNameTheVariable.
    const Settings s = read({{"FLYBY_FRAME_MS", "60000"}, {"FLYBY_PASS_US", "1000000"}});
    EXPECT_EQ(s.frameMs, 60000);
    EXPECT_EQ(s.passUs, 1000000);
}

TEST(Settings, AQuotedValueStaysOnOneLine)
{
    // Control characters and bytes that aren't valid UTF-8 come out as escapes, while valid UTF-8
    // stays readable. The doubled backslashes are C++ spelling: a newline becomes two characters,
    // a backslash and an n.
    const std::pair<const char*, const char*> cases[] = {
        {"plain", "'plain'"},
        {"two\nlines", "'two\\nlines'"},
        {"tab\tand\rreturn", "'tab\\tand\\rreturn'"},
        {"it's", "'it\\'s'"},
        {"\x1b[2J", "'\\x1B[2J'"},
        {"日本", "'日本'"},
        {"\xff\xfe", "'\\xFF\\xFE'"},
    };
    for (const auto& [value, shown] : cases)
        EXPECT_EQ(quoted(value), shown) << value;
}

TEST(Settings, BadValuesNameTheVariable)
{
    // Many rows fall just outside what is accepted: "2x" starts with a good number, 99999999999
    // overflows a 32-bit int, 1e400 overflows a double, and "12:34:56.5" has one digit of
    // hundredths where "10:59:59.50" passes.
    const std::pair<const char*, const char*> cases[] = {
        {"FLYBY_DISPLAY", "x11"},     {"FLYBY_COLOURS", "256"},  {"FLYBY_SCALE", "0"},
        {"FLYBY_SCALE", "2x"},        {"FLYBY_SCALE", "-1"},     {"FLYBY_FULLSCREEN", "yes"},
        {"FLYBY_FRAME_MS", "0"},      {"FLYBY_FRAME_MS", "-5"},  {"FLYBY_FRAME_MS", "fast"},
        {"FLYBY_PASS_US", "-1"},      {"FLYBY_PASS_US", "1e400"}, {"FLYBY_CLOCK", "25:00:00"},
        {"FLYBY_CLOCK", "12:34"},     {"FLYBY_CLOCK", "12:34:56.5"}, {"FLYBY_SCALE", "99999999999"},
        {"FLYBY_FRAME_MS", "60000.5"}, {"FLYBY_FRAME_MS", "100000000000000000000000000"}, {"FLYBY_PASS_US", "1000001"},
        {"FLYBY_DISPLAY", "window\nterminal"}, {"FLYBY_TERMINAL_GRAPHICS", "Kitty"},
        {"FLYBY_TERMINAL_GRAPHICS", "sixels"},
    };
    for (const auto& [name, value] : cases) {
        // Caught by hand because the message is checked too. ADD_FAILURE records a value wrongly
        // accepted and lets the loop go on to the remaining rows.
        try {
            read({{name, value}});
            ADD_FAILURE() << name << "=" << value << " accepted";
        } catch (const UsageError& e) {
            EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
            // The row "window\nterminal" tests this most directly: echoed raw, its newline would
            // split the message.
            EXPECT_EQ(std::string(e.what()).find('\n'), std::string::npos) << "a message of more than one line";
        }
    }
}

// flyby-saver reads the timing and the seed, and nothing meant for flyby's
// window or terminal: a bad value there leaves the saver's defaults.
TEST(Settings, TheSaverReadsOnlyItsOwn)
{
    // Some of these values are bad and would throw if read; the others are good but not the
    // defaults, so they would show up in the result.
    const std::map<std::string, std::string> flybys = {
        {"FLYBY_DISPLAY", "bogus"}, {"FLYBY_COLOURS", "8"},    {"FLYBY_SCALE", "abc"},
        {"FLYBY_FULLSCREEN", "1"},  {"FLYBY_TERMINAL_GRAPHICS", "sixel"}};
    std::map<std::string, std::string> env = flybys;
    env.insert({{"FLYBY_FRAME_MS", "40"}, {"FLYBY_PASS_US", "5"}, {"FLYBY_CLOCK", "01:02:03"}});
    const Settings s = read(env, SettingsReader::saver);
    EXPECT_EQ(s.display, DisplayKind::automatic);
    EXPECT_EQ(s.colours, 0);
    EXPECT_EQ(s.scale, 0);
    EXPECT_FALSE(s.fullscreen);
    EXPECT_EQ(s.terminalGraphics, TerminalGraphics::automatic);
    EXPECT_EQ(s.frameMs, 40);
    EXPECT_EQ(s.passUs, 5);
    ASSERT_TRUE(s.clock);
    EXPECT_EQ(s.clock->hours, 1);

    // The same value is read with the default reader, so it is the choice of reader that makes the
    // difference.
    EXPECT_THROW(read({{"FLYBY_SCALE", "abc"}}), UsageError) << "flyby itself still refuses it";
    // Ignoring flyby's variables doesn't make the saver lenient about those it does read.
    for (const char* own : {"FLYBY_FRAME_MS", "FLYBY_PASS_US", "FLYBY_CLOCK"})
        EXPECT_THROW(read({{own, "junk"}}, SettingsReader::saver), UsageError) << own;
}

}  // namespace
}  // namespace flyby
