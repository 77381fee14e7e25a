// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#pragma once
// Rotation about the figure's centre and the perspective division that
// makes the figure fly toward the viewer.

#include <array>

#include "figure/figure_tables.hpp"

namespace flyby {

// The spin as the rotation functions see it.
struct Spin {
    float spinSign = 1;  // -1 reverses the spin
    float pi = 0;        // the program's own value of pi
};

float spinRadians(float angle, const Spin& spin);
float rotateX(float x, float y, float angle, const Spin& spin);
float rotateY(float x, float y, float angle, const Spin& spin);

// Offsets in pixels from the frame origin, rewritten every frame.
struct ProjectedFigure {
    std::array<Point, 6> projectedBarPoints{};
    std::array<Point, 11> projectedGlyphPoints{};  // entry 0 stays (0, 0)
    std::array<Point, 11> projectedLeftArcPoints{};
    std::array<Point, 11> projectedRightArcPoints{};
    float frameOriginX = 0;
    float frameOriginY = 0;
};

// Where the flight stands in this frame.
struct FlightPosition {
    float spinAngle = 0;
    float depthStep = 0;
    float figureX = 0;
    float figureY = 0;
};

void projectFigure(const FigureTables& tables, const FlightPosition& flight, const Spin& spin, ProjectedFigure& out);

}  // namespace flyby
