// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#include "app/start_up.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/random.hpp"
#include "figure/bits.hpp"
#include "figure/run_time_error.hpp"
#include "platform/graphics_screen.hpp"
#include "system/clock.hpp"
#include "support/digits.hpp"

namespace flyby {
namespace {

// Checks how a run is set up from its command line and the clock, and how the random generator
// seeded there steps on. The command line tests cover the text built from the words, then the
// settings or the error number that prepareAnimation makes of such a text. The start-up tests that
// expect success go through prepare, which fills a fresh animation and screen. Each uses a clock
// under its own control, because the seed depends on the time read.
TEST(CommandLineText, JoinsTrimsAndUpperCases)
{
    // Words are joined by one space, added to any they bring along: "- " and "200" end up with two
    // spaces between them.
    const struct {
        std::vector<std::string_view> arguments;
        std::string text;
    } cases[] = {
        {{}, ""},
        {{"-200"}, "-200"},
        {{"  -200"}, "-200"},
        {{"", "abc"}, "ABC"},       // an empty first word leaves one space, removed as leading
        {{"- ", "200"}, "-  200"},
        {{"\t-5"}, "\t-5"},         // only spaces are removed
        {{"1e3  "}, "1E3  "},       // trailing spaces stay
        {{"&hff", "x"}, "&HFF X"},
        {{"ｅ", "é"}, "ｅ é"},      // multi-byte characters are left alone
    };
    for (const auto& c : cases)
        EXPECT_EQ(commandLineText(c.arguments), c.text);
}

TEST(TimeOfDayText, RoundsToTheNearestSecondWithCarry)
{
    // The last field is hundredths of a second, so 49 rounds down and 50 up. 10:59:59.50 carries
    // through seconds and minutes into the hour, and 23:59:59.50 wraps to midnight.
    const struct {
        ClockReading reading;
        const char* text;
    } cases[] = {
        {{9, 5, 7, 0}, "09:05:07"},
        {{9, 5, 7, 49}, "09:05:07"},
        {{9, 5, 7, 50}, "09:05:08"},
        {{10, 59, 59, 50}, "11:00:00"},
        {{12, 34, 59, 99}, "12:35:00"},
        {{23, 59, 59, 50}, "00:00:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(timeOfDayText(c.reading), c.text);
}

// A clock whose readings follow a script, one per call.
class ScriptedClock : public Clock {
public:
    explicit ScriptedClock(std::vector<ClockReading> readings) : readings_(std::move(readings)) {}
    // The script starts over after its last reading. It must hold at least one, since the index is
    // taken modulo its size.
    ClockReading read() override { return readings_[next_++ % readings_.size()]; }

private:
    std::vector<ClockReading> readings_;
    std::size_t next_ = 0;
};

struct Prepared {
    std::unique_ptr<Animation> animation = std::make_unique<Animation>();
    std::unique_ptr<GraphicsScreen> screen = std::make_unique<GraphicsScreen>();
};

// An error raised by prepareAnimation passes straight through, so tests that expect one call that
// function themselves.
Prepared prepare(std::string_view commandLine, Clock& clock)
{
    Prepared p;
    prepareAnimation(*p.animation, *p.screen, commandLine, clock);
    return p;
}

TEST(StartUp, CommandLineSettings)
{
    // One leading minus sets the spin and the rest is read as a number, so "--5" gives -1 and -5.
    // A tab in front keeps the minus with the number. "&HFFFF" is a signed 16-bit value, -1, while
    // a closing & makes it 65535.
    const struct {
        const char* text;  // as commandLineText leaves it
        float spinSign;
        double delayCount;
    } cases[] = {
        {"", 1, 0},       {"-", -1, 0},    {"-200", -1, 200},  {"- 200", -1, 200},   {"--5", -1, -5},
        {"+5", 1, 5},     {"5-", 1, 5},    {"\t-5", 1, -5},    {"ABC", 1, 0},        {"1E3", 1, 1000},
        {"1D3", 1, 1000}, {"12E", 1, 0},   {"2.5", 1, 2.5},    {"1,000", 1, 1},      {"1 000", 1, 1000},
        {"&H10", 1, 16},  {"&HFFFF", 1, -1}, {"&HFFFF&", 1, 65535}, {"&17", 1, 15},  {"&H", 1, 0},
        {"1E-400", 1, 0}, {"5%", 1, 5},    {"1E39", 1, 1e39},
    };
    FixedClock clock({12, 34, 56, 0});
    for (const auto& c : cases) {
        const Prepared p = prepare(c.text, clock);
        EXPECT_EQ(p.animation->spin.spinSign, c.spinSign) << c.text;
        EXPECT_EQ(p.animation->delayCount, c.delayCount) << c.text;
    }
}

TEST(StartUp, CommandLineErrorsStopBeforeTheScreenIsCleared)
{
    // "0E401" fails on its exponent although its digits are zero, and 40000 is above 32767, the
    // largest 16-bit integer.
    const struct {
        const char* text;
        int error;
    } cases[] = {{"1E309", 6}, {"0E401", 6}, {"40000%", 13}, {"1.5%", 13}, {"-1E309", 6}};
    FixedClock clock({12, 34, 56, 0});
    for (const auto& c : cases) {
        Animation animation;
        auto screen = std::make_unique<GraphicsScreen>();
        // Gives row 0 something to lose: on a blank screen a clear would go unnoticed.
        screen->text().write("left as it was");
        try {
            prepareAnimation(animation, *screen, c.text, clock);
            // Without this line, a case that raises nothing would skip the check of the error
            // number in silence.
            ADD_FAILURE() << c.text << " raised nothing";
        } catch (const RunTimeError& e) {
            EXPECT_EQ(e.number(), c.error) << c.text;
        }
        EXPECT_FALSE(screen->text().rowBlank(0)) << c.text << ": the screen was cleared";
    }
}

TEST(StartUp, FinalValues)
{
    FixedClock clock({12, 34, 56, 0});
    const Prepared p = prepare("", clock);
    // Pins the exact bits: this single lies three steps below 0x40490FDB, the one nearest to pi.
    EXPECT_EQ(bitCast<std::uint32_t>(p.animation->spin.pi), 0x40490FD8u);
    EXPECT_EQ(p.animation->spinAngle, 36.0f);
    EXPECT_EQ(p.animation->depthStep, 0.0f);
    EXPECT_EQ(p.animation->tables.glyphPoints[1], (Point{435, -45}));
    EXPECT_TRUE(p.screen->text().blank());
    EXPECT_FALSE(p.screen->text().cursorShown());
}

// The two readings differ in seconds and minutes, so each wrong choice shows: the first alone
// would give "5634", the second alone "1135".
TEST(StartUp, SeedTakesSecondsOfTheFirstReadingAndMinutesOfTheSecond)
{
    // 12:34:56 then 12:35:10.60 (rounds to 12:35:11): seed text "5635".
    ScriptedClock clock({{12, 34, 56, 0}, {12, 35, 10, 60}});
    const Prepared p = prepare("", clock);
    // 5635 is 40B6 0300 0000 0000: 0x40B6 XOR 0x0300 = 0x43B6.
    EXPECT_EQ(p.animation->random.randomState, 0x43B600u);
}

TEST(Random, WorkedExamples)
{
    FixedClock clock({12, 34, 56, 0});
    Prepared p = prepare("", clock);
    RandomGenerator& g = p.animation->random;
    // The seed text is "5634", as a double 40B6 0200 0000 0000, and 0x40B6 XOR 0x0200 = 0x42B6.
    EXPECT_EQ(g.randomState, 0x42B600u);
    const struct {
        std::uint32_t state;
        const char* value;
    } steps[] = {{11959491, "0.712841213"}, {7337082, "0.437324166"}, {3483989, "0.207661927"}, {8435396, "0.502788782"}};
    // Each value is the new state over 2^24: 11959491 / 16777216 = 0.712841213.
    for (const auto& step : steps) {
        const float value = nextRandom(g);
        EXPECT_EQ(g.randomState, step.state);
        EXPECT_EQ(testing::printedLike(value, step.value), step.value);
    }

    FixedClock midnight({0, 0, 0, 0});
    Prepared zero = prepare("", midnight);
    // Midnight gives a zero seed, and the generator still moves on from state 0.
    EXPECT_EQ(zero.animation->random.randomState, 0u);
    EXPECT_EQ(nextRandom(zero.animation->random), 2531011.0f / 16777216.0f);
}

TEST(Random, ReseedKeepsTheLowByte)
{
    // The low byte starts as AB because a reseed that cleared it would pass unseen with 00.
    RandomGenerator g{0x1234AB};
    reseedRandom(g, 5634);
    EXPECT_EQ(g.randomState, 0x42B6ABu);
}

}  // namespace
}  // namespace flyby
