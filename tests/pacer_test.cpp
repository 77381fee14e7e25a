// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#include "platform/pacer.hpp"

#include <gtest/gtest.h>

#include <csignal>

#include "platform/null_display.hpp"
#include "system/signals.hpp"
#include "support/headless_run.hpp"

namespace flyby {
namespace {

using namespace std::chrono_literals;
using Clock = FramePacer::Clock;

TEST(FramePacer, FramesAndWaitsLieOnOneTimeline)
{
    const Clock::time_point start{};
    FramePacer pacer(20ms, start);
    pacer.add(Step::wait(0), start);       // start-up
    pacer.add(Step::wait(5000), start);    // an idle wait of 5 ms
    pacer.add(Step::frame(), start + 1ms);  // the frame drawn after it
    EXPECT_EQ(pacer.deadline(), start + 25ms);
    // Drawing late within the limit keeps the timeline: the next frame is
    // due 20 ms after the last deadline, not after the late draw.
    pacer.add(Step::frame(), start + 40ms);
    EXPECT_EQ(pacer.deadline(), start + 45ms);
}

TEST(FramePacer, ATimelineFarBehindStartsAfresh)
{
    const Clock::time_point start{};
    FramePacer pacer(20ms, start);
    pacer.add(Step::frame(), start);
    const Clock::time_point stall = start + 20ms + FramePacer::catchUpLimit + 1ms;
    pacer.add(Step::frame(), stall);
    EXPECT_EQ(pacer.deadline(), stall + 20ms);
}

// The limit at its edge, in plain numbers: a fifth of a second behind still
// catches up on the timeline, two fifths start afresh.
TEST(FramePacer, CatchingUpEndsAQuarterSecondBehind)
{
    struct Case {
        std::chrono::milliseconds late;
        bool afresh;
    };
    for (const Case& c : {Case{200ms, false}, Case{400ms, true}}) {
        const Clock::time_point start{};
        FramePacer pacer(20ms, start);
        pacer.add(Step::frame(), start);
        const Clock::time_point drawn = start + 20ms + c.late;
        pacer.add(Step::frame(), drawn);
        EXPECT_EQ(pacer.deadline(), c.afresh ? drawn + 20ms : start + 40ms) << c.late.count() << " ms late";
    }
}

TEST(FramePacer, AHugeWaitStaysOnTheClock)
{
    const Clock::time_point start = Clock::now();
    FramePacer pacer(20ms, start);
    pacer.add(Step::wait(1e30), start);  // flyby 1E30: a wait of ages
    EXPECT_GT(pacer.deadline(), start + 24h * 365 * 50);
}

// Counts the sleeps it is asked for and ends the run after a few.
class CountingDisplay final : public Display {
public:
    void presentFrame(const GraphicsScreen&, const FrameInfo&) override {}
    bool pollKeyStroke(KeyStroke&) override { return false; }
    void writeConsole(const GraphicsScreen&, std::string_view) override {}
    void waitForEvents(std::chrono::nanoseconds timeout, bool) override
    {
        ++waits;
        EXPECT_GT(timeout, 0ns);
        if (waits == 3)
            closed = 0;
    }
    std::optional<int> endRequested() const override { return closed; }

    int waits = 0;
    std::optional<int> closed;
};

TEST(FramePacer, SleepEndsWhenTheDisplayEndsTheRun)
{
    CountingDisplay display;
    FramePacer pacer(20ms);
    pacer.add(Step::wait(1e12));
    pacer.sleep(display, false);
    EXPECT_EQ(display.waits, 3);
}

TEST(FramePacer, APromptSleepsOnceAndLooksForItsKey)
{
    CountingDisplay display;
    FramePacer pacer(20ms);
    pacer.add(Step::waitForKey(1e12));
    pacer.sleep(display, true);
    EXPECT_EQ(display.waits, 1);
}

TEST(FramePacer, ATerminatingSignalCutsTheSleepShort)
{
    signals::install();
    signals::reset();
    std::raise(SIGTERM);
    CountingDisplay display;
    FramePacer pacer(20ms);
    pacer.add(Step::wait(1e12));
    pacer.sleep(display, false);
    EXPECT_EQ(display.waits, 0);
    signals::reset();
}

// SIGINT (or Ctrl+C typed in the window) during a long idle wait: the
// sleep ends at once and leaves the interrupt for the key test that follows.
class InterruptingDisplay final : public Display {
public:
    void presentFrame(const GraphicsScreen&, const FrameInfo&) override {}
    bool pollKeyStroke(KeyStroke&) override { return false; }
    void writeConsole(const GraphicsScreen&, std::string_view) override {}
    void waitForEvents(std::chrono::nanoseconds, bool) override
    {
        if (++waits == 2)
            std::raise(SIGINT);
    }
    int waits = 0;
};

TEST(FramePacer, AnInterruptCutsTheSleepShortAndIsKept)
{
    signals::install();
    signals::reset();
    InterruptingDisplay display;
    FramePacer pacer(20ms);
    pacer.add(Step::wait(1e12));
    pacer.sleep(display, false);
    EXPECT_EQ(display.waits, 2);
    EXPECT_TRUE(signals::interruptPending());
    EXPECT_TRUE(signals::takeInterrupt());
    EXPECT_FALSE(signals::interruptPending());
    signals::reset();
}

TEST(RunPaced, AnInterruptDuringALongIdleWaitEndsTheRunNormally)
{
    signals::install();
    signals::reset();
    InterruptingDisplay display;
    testing::HeadlessRun run("99999999", &display);
    const int status = runPaced(display, [&run] { return run.step(); });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(display.waits, 2);
    signals::reset();
}

TEST(RunPaced, StepsUntilTheEnd)
{
    NullDisplay display;
    int steps = 0;
    const int status = runPaced(display, [&steps] { return ++steps < 4 ? Step::wait(0) : Step::end(7); });
    EXPECT_EQ(status, 7);
    EXPECT_EQ(steps, 4);
}

}  // namespace
}  // namespace flyby
