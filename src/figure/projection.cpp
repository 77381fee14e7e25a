// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#include "figure/projection.hpp"

#include "figure/numeric.hpp"

namespace flyby {

// Rotates the figure's points about (0, 0) by the spin angle and divides them by a divisor that
// shrinks as depthStep grows. Both the single-point functions and projectFigure take their angle
// from spinRadians. It multiplies before it divides, as buildSpinTable does; another order could
// round differently and miss the table's exact entries.
float spinRadians(float angle, const Spin& spin)
{
    return num::div(num::mul(num::mul(angle, spin.spinSign), spin.pi), 180.0f);
}

float rotateX(float x, float y, float angle, const Spin& spin)
{
    const float r = spinRadians(angle, spin);
    const float u = num::mul(num::cosine(r), x);
    const float v = num::mul(num::sine(r), y);
    return num::sub(u, v);
}

float rotateY(float x, float y, float angle, const Spin& spin)
{
    const float r = spinRadians(angle, spin);
    const float u = num::mul(num::sine(r), x);
    const float v = num::mul(num::cosine(r), y);
    return num::add(u, v);
}

namespace {

// The rotation of one frame with its sine and cosine worked out once; the
// same operations in the same order as rotateX and rotateY.
struct FrameRotation {
    float cosine;
    float sine;
    float divisor;

    Point project(const Point& p) const
    {
        const float rx = num::sub(num::mul(cosine, p.x), num::mul(sine, p.y));
        const float ry = num::add(num::mul(sine, p.x), num::mul(cosine, p.y));
        return {num::div(rx, divisor), num::div(ry, divisor)};
    }
};

}  // namespace

void projectFigure(const FigureTables& tables, const FlightPosition& flight, const Spin& spin, ProjectedFigure& out)
{
    const float radians = spinRadians(flight.spinAngle, spin);
    // A depthStep of 10 gives divisor 20, so at angle 0 the bar end (240, 0) lands on (12, 0). At
    // 30 the divisor is 0 and the first projected point raises the division error.
    const FrameRotation rotation{num::cosine(radians), num::sine(radians), num::sub(30.0f, flight.depthStep)};

    for (std::size_t k = 0; k < tables.barPoints.size(); ++k)
        out.projectedBarPoints[k] = rotation.project(tables.barPoints[k]);
    // Entry 0 of the output keeps whatever the caller had there.
    for (std::size_t i = 1; i <= 10; ++i)
        out.projectedGlyphPoints[i] = rotation.project(tables.glyphPoints[i]);
    for (std::size_t i = 0; i <= 10; ++i) {
        out.projectedLeftArcPoints[i] = rotation.project(tables.leftArcPoints[i]);
        out.projectedRightArcPoints[i] = rotation.project(tables.rightArcPoints[i]);
    }
    // The position is scaled but not rotated, and the offset is added after the division, so depth
    // leaves it alone: figureX 100 with divisor 20 gives 325. The points above do not include this
    // origin.
    out.frameOriginX = num::add(num::div(flight.figureX, rotation.divisor), 320.0f);
    out.frameOriginY = num::add(num::div(flight.figureY, rotation.divisor), 200.0f);
}

}  // namespace flyby
