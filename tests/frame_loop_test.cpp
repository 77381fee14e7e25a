// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#include "app/frame_loop.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <span>

#include "platform/graphics_screen.hpp"
#include "support/digits.hpp"
#include "support/headless_run.hpp"
#include "support/scripted_display.hpp"

namespace flyby {
namespace {

using testing::ScriptedDisplay;

// A headless run whose display keeps what it was shown, with the old
// fixture's handles on the animation, the screen and the console.
struct LoopRun {
    ScriptedDisplay display;
    testing::HeadlessRun headless;
    Animation* animation;
    GraphicsScreen* screen;
    Console& console;

    explicit LoopRun(std::string_view commandLine = "", bool sixteen = true, ClockReading time = {12, 34, 56, 0})
        : headless(commandLine, &display, sixteen, time), animation(&headless.animation()),
          screen(&headless.screen()), console(headless.console())
    {
        headless.step();  // start-up, so a test can set the animation up before the first frame
    }
    bool frames(int count) { return headless.frames(static_cast<std::uint64_t>(count)); }
};

TEST(FrameLoop, TheFlight)
{
    LoopRun run;
    run.frames(61);
    const struct {
        int frame;
        bool spawns;
        float depthStep, spinAngle;
    } table[] = {{1, true, 1, 72},    {2, false, 2, 108}, {8, false, 8, 324},   {9, false, 9, 0},
                 {10, false, 10, 36}, {28, false, 28, 324}, {29, false, 29, 0}, {30, false, 0, 36},
                 {31, true, 1, 72},   {60, false, 0, 36}, {61, true, 1, 72}};
    const auto& f = run.display.frames;
    ASSERT_EQ(f.size(), 61u);
    for (const auto& row : table) {
        const FrameInfo& info = f[static_cast<std::size_t>(row.frame - 1)];
        EXPECT_EQ(info.frameNumber, static_cast<std::uint64_t>(row.frame));
        EXPECT_EQ(info.depthStep, row.depthStep) << row.frame;
        EXPECT_EQ(info.spinAngle, row.spinAngle) << row.frame;
        if (row.frame > 1) {
            const FrameInfo& before = f[static_cast<std::size_t>(row.frame - 2)];
            EXPECT_EQ(info.figureX != before.figureX, row.spawns) << row.frame;
        }
    }
    // Every frame of one flight keeps its figure.
    for (std::size_t i = 30; i < 60; ++i) {
        EXPECT_EQ(f[i].figureX, f[30].figureX);
        EXPECT_EQ(f[i].figureColour, f[30].figureColour);
    }
    EXPECT_TRUE(run.headless.waits.empty());  // no command-line number: no idle pass
}

TEST(FrameLoop, FirstFrameDrawsThreeRandomNumbersFirst)
{
    LoopRun run;
    run.frames(1);
    // Seed 5634: the third state after the reseed.
    EXPECT_EQ(run.animation->random.randomState, 3483989u);
    const FrameInfo& info = run.display.frames.at(0);
    // 0.712841213 x 640 - 320, 0.437324166 x 400 - 200, 0.207661927 x 7 + 1,
    // each step rounded to single; the origin at divisor 29.
    EXPECT_EQ(info.figureX, 136.218384f);
    EXPECT_EQ(info.figureY, -25.0703278f);
    EXPECT_EQ(info.figureColour, 2.45363355f);
    EXPECT_EQ(info.colourDrawn, 2);  // 2.4536 rounds to 2
    EXPECT_EQ(info.frameOriginX, 324.697174f);
    EXPECT_EQ(info.frameOriginY, 199.135513f);
}

TEST(FrameLoop, DrawsTheFigureInItsColourOnly)
{
    LoopRun run;
    run.display.keepPixels = true;
    run.frames(29);
    // Frame 29 is the full-size, unrotated figure: the bar points are the
    // figure's own.
    EXPECT_EQ(run.display.frames[28].spinAngle, 0.0f);
    EXPECT_EQ(run.animation->projected.projectedBarPoints[0], (Point{-240, 0}));
    EXPECT_EQ(run.animation->projected.projectedBarPoints[5], (Point{60, 105}));
    run.frames(1);
    for (std::size_t i = 0; i < 30; ++i) {
        int lit = 0;
        for (std::uint8_t p : run.display.framePixels[i]) {
            ASSERT_TRUE(p == 0 || p == run.display.frames[i].colourDrawn);
            lit += p != 0;
        }
        EXPECT_GT(lit, 0) << "frame " << i + 1;
    }
}

// The figure's 29 segments written out point by point, in drawing order: the
// three bars, the glyph's four strokes (the third a chain through points
// 5, 6, 7 and 8), then the two arcs alternately, one segment of each at a
// time, from top to bottom.
struct WrittenSegment {
    Point from, to;
};
const WrittenSegment figureSegments[29] = {
    {{-240, 0}, {-120, 0}},     {{240, 0}, {120, 0}},        {{-60, 105}, {60, 105}},
    {{435, -45}, {525, -45}},   {{390, 30}, {570, 30}},      {{630, -30}, {780, -45}},
    {{780, -45}, {780, -45}},   {{780, -45}, {720, -15}},    {{660, -75}, {690, 45}},
    {{-285, -114}, {-300, -102}}, {{285, -114}, {300, -102}},
    {{-300, -102}, {-315, -84}},  {{300, -102}, {315, -84}},
    {{-315, -84}, {-330, -60}},   {{315, -84}, {330, -60}},
    {{-330, -60}, {-336, -30}},   {{330, -60}, {336, -30}},
    {{-336, -30}, {-342, 0}},     {{336, -30}, {342, 0}},
    {{-342, 0}, {-336, 30}},      {{342, 0}, {336, 30}},
    {{-336, 30}, {-330, 60}},     {{336, 30}, {330, 60}},
    {{-330, 60}, {-315, 84}},     {{330, 60}, {315, 84}},
    {{-315, 84}, {-300, 102}},    {{315, 84}, {300, 102}},
    {{-300, 102}, {-285, 114}},   {{300, 102}, {285, 114}},
};

// The written-out figure drawn around a frame's origin on a blank screen.
std::unique_ptr<GraphicsScreen> writtenFigure(const FrameInfo& frame, std::span<const WrittenSegment> segments)
{
    auto screen = std::make_unique<GraphicsScreen>();
    screen->clearScreen();
    const float ox = frame.frameOriginX, oy = frame.frameOriginY;
    for (const WrittenSegment& s : segments)
        screen->drawLine(ox + s.from.x, oy + s.from.y, ox + s.to.x, oy + s.to.y,
                         static_cast<std::int16_t>(frame.colourDrawn));
    return screen;
}

TEST(FrameLoop, TheDrawListIsTheFigure)
{
    // In frame 29 of a flight (angle 0, divisor 1) the projected points are
    // the figure's own, so every segment's ends are the written-out values.
    LoopRun run;
    run.frames(29);
    ASSERT_EQ(run.display.frames.back().depthStep, 29.0f);
    ASSERT_EQ(run.display.frames.back().spinAngle, 0.0f);
    for (std::size_t k = 0; k < drawList.size(); ++k) {
        EXPECT_EQ(projectedPoint(run.animation->projected, drawList[k].from), figureSegments[k].from)
            << "segment " << k + 1;
        EXPECT_EQ(projectedPoint(run.animation->projected, drawList[k].to), figureSegments[k].to)
            << "segment " << k + 1;
    }
}

TEST(FrameLoop, FullSizeFramesAreTheWrittenOutFigurePixelForPixel)
{
    // At 00:00:00 the first figure stands far enough left for the glyph's
    // first two strokes to be on the screen at full size.
    LoopRun run("", true, {0, 0, 0, 0});
    for (int flight = 1; flight <= 4; ++flight) {
        run.frames(29);
        const FrameInfo& frame = run.display.frames.back();
        ASSERT_EQ(frame.depthStep, 29.0f);
        const auto expected = writtenFigure(frame, figureSegments);
        EXPECT_TRUE(std::equal(run.screen->pixels().begin(), run.screen->pixels().end(), expected->pixels().begin(),
                           expected->pixels().end())) << "flight " << flight;
        if (flight == 1) {
            const auto glyphStroke2 = writtenFigure(frame, std::span(figureSegments).subspan(4, 1));
            EXPECT_FALSE(glyphStroke2->litBox().empty()) << "the glyph's second stroke is off the screen";
        }
        run.frames(1);
    }
}

TEST(FrameLoop, SegmentOrder)
{
    // Glyph: four strokes, the third a chain 5-6-7-8; then the arcs alternate.
    EXPECT_EQ(drawList[6].from.table, PointTable::glyph);
    EXPECT_EQ(drawList[6].from.index, 6);
    EXPECT_EQ(drawList[6].to.index, 7);
    EXPECT_EQ(drawList[8].from.index, 9);
    for (int i = 0; i <= 9; ++i) {
        const Segment& left = drawList[static_cast<std::size_t>(9 + 2 * i)];
        const Segment& right = drawList[static_cast<std::size_t>(10 + 2 * i)];
        EXPECT_EQ(left.from.table, PointTable::leftArc);
        EXPECT_EQ(right.from.table, PointTable::rightArc);
        EXPECT_EQ(left.from.index, i);
        EXPECT_EQ(right.to.index, i + 1);
    }
}

TEST(IdleLoop, PassCounts)
{
    const struct {
        float limit;
        double passes;
    } cases[] = {{2.7f, 2},        {1, 1},   {0.999f, 0}, {-5, 0}, {0, 0}, {16777215.0f, 16777215.0},
                 {16777217.0f, 16777216.0}, {3e38f, 3e38f}};
    for (const auto& c : cases)
        EXPECT_EQ(idlePasses(c.limit), c.passes) << c.limit;
}

TEST(IdleLoop, PassesBecomeAWaitBeforeTheClear)
{
    LoopRun run("16777217");
    run.console.passMicroseconds = 2;
    run.frames(2);
    ASSERT_EQ(run.headless.waits.size(), 2u);
    EXPECT_EQ(run.headless.waits[0], 16777216.0 * 2);
}

TEST(FrameLoop, EachFrameComesAfterItsOwnIdleWait)
{
    LoopRun run("3");
    run.console.passMicroseconds = 10;
    for (std::size_t frame = 0; frame < 2; ++frame) {
        const Step wait = run.headless.step();
        EXPECT_FALSE(wait.frameShown);
        EXPECT_EQ(wait.waitMicroseconds, 30.0);
        EXPECT_EQ(run.display.frames.size(), frame);  // nothing drawn during the wait
        EXPECT_TRUE(run.headless.step().frameShown);
        EXPECT_EQ(run.display.frames.size(), frame + 1);
    }
    // A wait of ages (flyby 1E30) shows no frame at all until it has passed.
    LoopRun ages("1E30");
    EXPECT_GT(ages.headless.step().waitMicroseconds, 1e30);
    EXPECT_TRUE(ages.display.frames.empty());
}

TEST(FrameLoop, OverflowingDelayStopsTheFirstFrameBeforeDrawing)
{
    for (const char* text : {"1E39", "--1E39"}) {
        LoopRun run(text);
        EXPECT_FALSE(run.frames(1)) << text;
        EXPECT_EQ(run.headless.status(), errors::overflow);
        EXPECT_TRUE(run.display.frames.empty());
        EXPECT_EQ(run.animation->random.randomState, 3483989u);  // spawned
        EXPECT_NE(run.animation->projected.frameOriginX, 0.0f);  // and projected
        for (std::uint8_t p : run.screen->pixels())
            ASSERT_EQ(p, 0);
    }
}

TEST(FrameLoop, EightColourFigureInColourEightIsInvisible)
{
    LoopRun run("", false);
    run.animation->figureColour = 7.5f;
    run.animation->depthStep = 5;  // mid-flight: no spawn
    run.frames(3);
    for (const auto& f : run.display.frames)
        EXPECT_EQ(f.colourDrawn, 0);
    for (std::uint8_t p : run.screen->pixels())
        ASSERT_EQ(p, 0);
}

TEST(FrameLoop, KeyEndsTheProgramAfterTheFrameIsDrawn)
{
    LoopRun run;
    run.display.strokes.push_back({2, KeyStroke::byte('x')});
    EXPECT_FALSE(run.frames(10)) << "no end";
    EXPECT_EQ(run.headless.status(), 0);
    EXPECT_EQ(run.display.frames.size(), 2u);
}

}  // namespace
}  // namespace flyby
