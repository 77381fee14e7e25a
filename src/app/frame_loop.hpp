#pragma once
// The animation proper: one frame after another until a key ends the run.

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

// One frame: spawn when due, advance the counters, project, idle, clear,
// draw, present, key test. Leaves through ProgramEnd or RunTimeError.
void runFrame(Animation& animation, GraphicsScreen& screen, Console& console);

[[noreturn]] void runFrameLoop(Animation& animation, GraphicsScreen& screen, Console& console);

}  // namespace flyby
