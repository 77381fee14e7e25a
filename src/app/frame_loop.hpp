// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#pragma once
// The animation proper: one frame, in the two halves that its idle wait
// divides.

#include <array>
#include <cstdint>

#include "app/animation.hpp"

namespace flyby {

class GraphicsScreen;
struct Console;

// Which projected table a segment end comes from.
enum class PointTable : std::uint8_t { bar, glyph, leftArc, rightArc };

struct PointRef {
    PointTable table;
    std::uint8_t index;  // bar points 0..5, table entries 0..10
};

struct Segment {
    PointRef from, to;
};

// The figure's 29 segments in drawing order: the bars, the glyph's four
// strokes, then the two arcs alternately.
extern const std::array<Segment, 29> drawList;

Point projectedPoint(const ProjectedFigure& projected, PointRef ref);

// Passes of the idle loop for a bound, counted exactly: 0 below 1, else the
// whole part (a single of 2^24 or more is whole already).
double idlePasses(float delayLimit);

void spawnFigure(Animation& animation);
void drawFigure(const Animation& animation, GraphicsScreen& screen);

// The frame up to its idle wait: spawn when due, advance the counters,
// project. Gives the passes of the idle loop; raises RunTimeError for a
// delay count beyond the single range.
double beginFrame(Animation& animation);

// The rest of the frame after the wait: clear, draw, and hand the finished
// frame to the display. The key test is the caller's.
void finishFrame(Animation& animation, GraphicsScreen& screen, Console& console, double idlePasses);

}  // namespace flyby
