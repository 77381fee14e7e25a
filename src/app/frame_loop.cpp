// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#include "app/frame_loop.hpp"

#include <cmath>

#include "figure/numeric.hpp"
#include "platform/graphics_screen.hpp"
#include "platform/display.hpp"

namespace flyby {

namespace {

// Advances and draws the animation one frame at a time, split so that the caller can idle between
// the halves. beginFrame moves the counters in Animation, picks a new figure when the depth
// counter stands at 0 and projects it into a.projected; finishFrame then draws from that
// projection, so it has to run after beginFrame. Drawing walks drawList, whose segments hold
// references into the projected tables instead of coordinates, so one constant list serves each
// frame.
constexpr PointRef bar(int k) { return {PointTable::bar, static_cast<std::uint8_t>(k - 1)}; }
constexpr PointRef glyph(int i) { return {PointTable::glyph, static_cast<std::uint8_t>(i)}; }
constexpr PointRef left(int i) { return {PointTable::leftArc, static_cast<std::uint8_t>(i)}; }
constexpr PointRef right(int i) { return {PointTable::rightArc, static_cast<std::uint8_t>(i)}; }

constexpr std::array<Segment, 29> buildDrawList()
{
    std::array<Segment, 29> list{{
        {bar(1), bar(2)},     {bar(3), bar(4)},     {bar(5), bar(6)},
        {glyph(1), glyph(2)}, {glyph(3), glyph(4)}, {glyph(5), glyph(6)},
        {glyph(6), glyph(7)}, {glyph(7), glyph(8)}, {glyph(9), glyph(10)},
    }};
    // The nine fixed segments fill slots 0 to 8. Each pass adds a left and a right arc piece, so i
    // = 9 writes slots 27 and 28 and refers to arc entry 10, the last.
    for (int i = 0; i <= 9; ++i) {
        list[static_cast<std::size_t>(9 + 2 * i)] = {left(i), left(i + 1)};
        list[static_cast<std::size_t>(10 + 2 * i)] = {right(i), right(i + 1)};
    }
    return list;
}

// Adds 1 (or 36) and reduces by the modulus the old way: the sum rounded to
// single, made a 32-bit integer, the truncating remainder back to a single.
float advanceCounter(float value, float step, std::int32_t modulus)
{
    return static_cast<float>(num::remainder32(num::toInt32(num::add(value, step)), modulus));
}

}  // namespace

const std::array<Segment, 29> drawList = buildDrawList();

Point projectedPoint(const ProjectedFigure& projected, PointRef ref)
{
    switch (ref.table) {
    case PointTable::bar: return projected.projectedBarPoints[ref.index];
    case PointTable::glyph: return projected.projectedGlyphPoints[ref.index];
    case PointTable::leftArc: return projected.projectedLeftArcPoints[ref.index];
    case PointTable::rightArc: return projected.projectedRightArcPoints[ref.index];
    }
    return {};
}

double idlePasses(float delayLimit)
{
    // Written as a negated comparison so that a NaN also gives 0 passes; 2.7 gives 2.
    if (!(delayLimit >= 1.0f))
        return 0.0;
    return std::floor(static_cast<double>(delayLimit));
}

// Takes three random numbers in a fixed order, x, y, colour, so a given seed repeats the same
// figures. A draw of 0.5 gives 0, 0 and 4.5.
void spawnFigure(Animation& a)
{
    a.figureX = num::sub(num::mul(nextRandom(a.random), 640.0f), 320.0f);
    a.figureY = num::sub(num::mul(nextRandom(a.random), 400.0f), 200.0f);
    a.figureColour = num::add(num::mul(nextRandom(a.random), 7.0f), 1.0f);
}

void drawFigure(const Animation& a, GraphicsScreen& screen)
{
    const float originX = a.projected.frameOriginX;
    const float originY = a.projected.frameOriginY;
    for (const Segment& segment : drawList) {
        const Point p = projectedPoint(a.projected, segment.from);
        const Point q = projectedPoint(a.projected, segment.to);
        screen.drawLine(num::add(originX, p.x), num::add(originY, p.y), num::add(originX, q.x),
                        num::add(originY, q.y), num::toInt16(a.figureColour));
    }
}

double beginFrame(Animation& a)
{
    // Tested before the advance: a new figure is first projected at step 1, goes on to 29 and has
    // its last frame at step 0, 30 frames in all.
    if (a.depthStep == 0.0f)
        spawnFigure(a);
    a.depthStep = advanceCounter(a.depthStep, 1.0f, 30);
    a.spinAngle = advanceCounter(a.spinAngle, 36.0f, 360);
    projectFigure(a.tables, {a.spinAngle, a.depthStep, a.figureX, a.figureY}, a.spin, a.projected);
    return idlePasses(num::narrow(a.delayCount));
}

void finishFrame(Animation& a, GraphicsScreen& screen, Console& console, double passes)
{
    screen.clearGraphics();
    drawFigure(a, screen);

    // Counted before the info is filled, so the first frame reported is number 1.
    ++a.frameNumber;
    const int colour = num::toInt16(a.figureColour);
    const FrameInfo info{
        a.frameNumber,
        a.depthStep,
        a.spinAngle,
        a.figureX,
        a.figureY,
        a.figureColour,
        a.projected.frameOriginX,
        a.projected.frameOriginY,
        passes,
        passes * console.passMicroseconds,
        screen.sixteenColourMode() ? colour : colour % 8,
    };
    console.display.presentFrame(screen, info);
}

}  // namespace flyby
