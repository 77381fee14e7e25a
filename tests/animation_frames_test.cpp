// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
// The run stepped from animation-frame callbacks: one frame a callback at
// most, waits owed in time, a prompt's poll cut short by a key.

#include "displays/web/animation_frames.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

namespace flyby::web {
namespace {

constexpr double refreshMs = 1000.0 / 60;

// A run whose steps come from a script; it records when each was taken.
struct ScriptedSteps {
    std::deque<Step> script;
    std::vector<double> takenAtMs;
    double nowMs = 0;
    AnimationFrames frames;

    Step callback(double atMs, bool keyWaiting = false)
    {
        nowMs = atMs;
        return frames.advance(atMs, keyWaiting, [this] {
            takenAtMs.push_back(nowMs);
            Step next = script.front();
            script.pop_front();
            return next;
        });
    }
};

TEST(AnimationFrames, ShowsOneFrameACallback)
{
    ScriptedSteps run;
    run.script.assign(10, Step::frame());
    run.script.push_front(Step::wait(0));  // start-up
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(run.callback(1000 + i * refreshMs).frameShown);
    EXPECT_EQ(run.takenAtMs.size(), 6u) << "start-up and the first frame share the first callback";
    run.callback(1000 + 4 * refreshMs);
    EXPECT_EQ(run.takenAtMs.size(), 6u) << "a second callback at the same time shows nothing";
}

TEST(AnimationFrames, CallbacksThatJitterKeepTheFrameRate)
{
    ScriptedSteps run;
    run.script.assign(100, Step::frame());
    const double jitterMs[] = {0, 3, -2, 4, -4, 1, 0, -3};
    for (int i = 0; i < 64; ++i)
        run.callback(1000 + i * refreshMs + jitterMs[i % 8]);
    EXPECT_EQ(run.takenAtMs.size(), 64u);
}

TEST(AnimationFrames, AWaitIsOwedBeforeTheNextStep)
{
    ScriptedSteps run;
    run.script = {Step::frame(), Step::wait(50'000), Step::frame(), Step::frame()};
    run.callback(0);          // the first frame: its refresh ends at 16.7 ms
    run.callback(refreshMs);  // the wait begins
    ASSERT_EQ(run.takenAtMs.size(), 2u);
    run.callback(2 * refreshMs);
    run.callback(3 * refreshMs);
    EXPECT_EQ(run.takenAtMs.size(), 2u) << "at 33 and 50 ms the wait is not over";
    EXPECT_TRUE(run.callback(4 * refreshMs).frameShown) << "at 67 ms, 50 ms after the wait began";
    EXPECT_EQ(run.takenAtMs.size(), 3u);
}

TEST(AnimationFrames, AKeyCutsAPromptsPollShort)
{
    ScriptedSteps run;
    run.script = {Step::waitForKey(100'000), Step::waitForKey(100'000), Step::end(6)};
    run.callback(0);
    run.callback(refreshMs);
    EXPECT_EQ(run.takenAtMs.size(), 1u) << "no key: the poll waits its 100 ms";
    const Step last = run.callback(2 * refreshMs, true);
    EXPECT_EQ(run.takenAtMs.size(), 2u) << "a key: polled at once";
    EXPECT_TRUE(last.untilKey);
    EXPECT_TRUE(run.callback(2 * refreshMs + 1, true).ended);
}

TEST(AnimationFrames, APausedPageStartsAfreshInsteadOfRushing)
{
    ScriptedSteps run;
    run.script.assign(20, Step::wait(10'000));
    run.callback(0);
    EXPECT_EQ(run.takenAtMs.size(), 1u);
    // Hidden for ten seconds: the catch-up limit keeps the steps owed to
    // what fits in one callback's tolerance.
    run.callback(10'000);
    EXPECT_LE(run.takenAtMs.size(), 3u);
}

TEST(AnimationFrames, TheEndIsFinal)
{
    ScriptedSteps run;
    run.script = {Step::frame(), Step::end(0)};
    run.callback(0);
    const Step end = run.callback(refreshMs);
    EXPECT_TRUE(end.ended);
    EXPECT_EQ(end.status, 0);
    EXPECT_TRUE(run.callback(2 * refreshMs).ended);
    EXPECT_EQ(run.takenAtMs.size(), 2u) << "no step after the end";
}

}  // namespace
}  // namespace flyby::web
