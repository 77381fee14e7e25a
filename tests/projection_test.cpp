// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#include "figure/projection.hpp"

#include <gtest/gtest.h>

#include <string>

#include "figure/bits.hpp"
#include "support/digits.hpp"

namespace flyby {
namespace {

// The angle constant is given by its bits, so no decimal conversion can round it; the tests below
// compare singles exactly or to the last printed digit. Both spins share it and differ only in
// direction.
const Spin forward{1, bitCast<float>(0x40490FD8u)};
const Spin backward{-1, bitCast<float>(0x40490FD8u)};

using testing::printedLike;

TEST(Projection, WorkedValues)
{
    const struct {
        Point point;
        float depthStep;
        float spinAngle;
        const char *rotatedX, *rotatedY, *projectedX, *projectedY;
    } cases[] = {
        {{-240, 0}, 1, 72, "-74.164131", "-228.25356", "-2.557384", "-7.870812"},
        {{60, 105}, 1, 72, "-81.319901", "89.510193", "-2.804135", "3.086558"},
        {{-60, 105}, 4, 180, "59.999935", "-105.00004", "2.30769", "-4.038463"},
        {{-240, 0}, 29, 0, "-240", "0", "-240", "0"},
        {{60, 105}, 0, 36, "-13.176422", "120.21391", "-0.4392141", "4.00713"},
        {{-240, 0}, 4, 180, "240", "-0.000150679902", "9.23076916", "-5.79538073e-06"},
    };
    // The projected values are the rotated ones divided by 30 minus the depth step: in the first
    // case -74.164131 / 29 gives -2.557384. At depth step 29 the divisor is 1, so both pairs are
    // equal.
    for (const auto& c : cases) {
        const float rx = rotateX(c.point.x, c.point.y, c.spinAngle, forward);
        const float ry = rotateY(c.point.x, c.point.y, c.spinAngle, forward);
        EXPECT_EQ(printedLike(rx, c.rotatedX), c.rotatedX);
        EXPECT_EQ(printedLike(ry, c.rotatedY), c.rotatedY);

        // projectFigure gives the same for that point as a bar point.
        FigureTables tables;
        // Bar point 0 takes the case's point, so index 0 of the output can be compared with the
        // rotation worked out above.
        tables.barPoints[0] = c.point;
        ProjectedFigure out;
        projectFigure(tables, {c.spinAngle, c.depthStep, 0, 0}, forward, out);
        EXPECT_EQ(printedLike(out.projectedBarPoints[0].x, c.projectedX), c.projectedX);
        EXPECT_EQ(printedLike(out.projectedBarPoints[0].y, c.projectedY), c.projectedY);
        EXPECT_EQ(out.projectedBarPoints[0].x, rx / (30 - c.depthStep));
    }
}

TEST(Projection, UnrotatedAtZeroIsExact)
{
    // EXPECT_EQ on floats allows no tolerance, so even one rounding step at angle 0 would fail
    // here.
    for (float x : {-342.0f, 0.5f, 780.0f})
        for (float y : {-114.0f, 105.0f}) {
            EXPECT_EQ(rotateX(x, y, 0, forward), x);
            EXPECT_EQ(rotateY(x, y, 0, forward), y);
        }
}

TEST(Projection, BackwardSpinMirrorsTheSine)
{
    // x cos + y sin and -x sin + y cos, worked out step by step in singles
    // from the sine and cosine table, for the bar point (60, 105).
    const struct {
        float angle;
        float rotatedX, rotatedY;
    } cases[] = {
        {36, 110.258469f, 49.6796799f},
        {72, 118.401962f, -24.616581f},
        {180, -59.9999352f, -105.000038f},
        {324, -13.1765556f, 120.213882f},
    };
    // For (60, 105) at 36, 48.541 + 61.717 gives the 110.258 of the first row. Turning backward by
    // 324 lands almost where forward by 36 does, but -13.1765556 against -13.176422 shows that the
    // last digits differ, so the table can't be swapped for the forward values.
    for (const auto& c : cases) {
        EXPECT_EQ(rotateX(60, 105, c.angle, backward), c.rotatedX) << c.angle;
        EXPECT_EQ(rotateY(60, 105, c.angle, backward), c.rotatedY) << c.angle;
    }
}

TEST(Projection, FrameOriginAndUnwrittenGlyphEntry)
{
    FigureTables tables;
    // Were entry 0 read, the rotated (100, 100) would show up as a nonzero projected point.
    tables.glyphPoints[0] = {100, 100};  // never read
    ProjectedFigure out;
    // The origin is divided but not rotated: -100 / 29 + 320 is 316.55173 and 50 / 29 + 200 is
    // 201.72414, whatever the angle.
    projectFigure(tables, {72, 1, -100, 50}, forward, out);
    EXPECT_EQ(printedLike(out.frameOriginX, "316.55173"), "316.55173");
    EXPECT_EQ(printedLike(out.frameOriginY, "201.72414"), "201.72414");
    EXPECT_EQ(out.projectedGlyphPoints[0], (Point{0, 0}));

    projectFigure(tables, {180, 4, -100, 50}, forward, out);
    EXPECT_EQ(printedLike(out.frameOriginX, "316.15384"), "316.15384");
    EXPECT_EQ(printedLike(out.frameOriginY, "201.92308"), "201.92308");

    projectFigure(tables, {36, 0, -100, 50}, forward, out);
    EXPECT_EQ(out.frameOriginX, -100.0f / 30.0f + 320.0f);
}

}  // namespace
}  // namespace flyby
