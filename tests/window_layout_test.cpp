// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "displays/window/window_layout.hpp"

namespace flyby::window {

// Stands outside the unnamed namespace, where lookup by a Rect argument would not find it.
void PrintTo(const Rect& r, std::ostream* os) { *os << r.width << "x" << r.height << "+" << r.x << "+" << r.y; }

namespace {

struct PlaceCase {
    int width, height;
    Rect expected;
};

// "1300x820", "minus5x400": a size as a test's name.
std::string sizeName(int width, int height)
{
    // A test's name may not hold a minus sign, so it is spelled out. Two equal sizes in one table
    // would clash.
    const auto number = [](int n) { return (n < 0 ? "minus" : "") + std::to_string(n < 0 ? -n : n); };
    return number(width) + "x" + number(height);
}

void PrintTo(const PlaceCase& c, std::ostream* os) { *os << sizeName(c.width, c.height); }

class PictureRectTest : public testing::TestWithParam<PlaceCase> {};

TEST_P(PictureRectTest, KeepsTheShapeAndCentres)
{
    const PlaceCase& c = GetParam();
    EXPECT_EQ(pictureRect(c.width, c.height), c.expected);
}

// At 1919x1200 the height has room for three but the width for 2.99, so the scale is 2 and the
// left border is (1919 - 1280) / 2 = 319, rounded down. At 639x400 no whole scale fits, and 639 *
// 10 / 16 gives 399 rows. A size with no area gives an empty rectangle.
INSTANTIATE_TEST_SUITE_P(
    Drawables, PictureRectTest,
    testing::Values(PlaceCase{640, 400, {0, 0, 640, 400}},       // exactly one
                    PlaceCase{1280, 800, {0, 0, 1280, 800}},     // exactly two
                    PlaceCase{1300, 820, {10, 10, 1280, 800}},   // two, with a border
                    PlaceCase{1919, 1200, {319, 200, 1280, 800}},  // the narrower side decides
                    PlaceCase{3840, 2160, {320, 80, 3200, 2000}},
                    PlaceCase{1000, 2000, {180, 800, 640, 400}},  // whole scales leave black bars
                    PlaceCase{639, 400, {0, 0, 639, 399}},       // below one: the largest 16:10 that fits
                    PlaceCase{320, 400, {0, 100, 320, 200}},
                    PlaceCase{640, 300, {80, 0, 480, 300}},
                    PlaceCase{0, 0, {}},
                    PlaceCase{-5, 400, {}}),
    [](const testing::TestParamInfo<PlaceCase>& p) { return sizeName(p.param.width, p.param.height); });

struct ScaleCase {
    int width, height, scale;
};

void PrintTo(const ScaleCase& c, std::ostream* os) { *os << sizeName(c.width, c.height); }

class StartingScaleTest : public testing::TestWithParam<ScaleCase> {};

TEST_P(StartingScaleTest, FitsNinetyPercentOfTheDesktop)
{
    const ScaleCase& c = GetParam();
    EXPECT_EQ(startingScale(c.width, c.height), c.scale);
}

// At 3840x2160 nine tenths are 3456x1944, room for 5.4 pictures across but 4.86 down, so 4. At
// 320x200 not even one fits, and the scale is raised to 1.
INSTANTIATE_TEST_SUITE_P(Desktops, StartingScaleTest,
                         testing::Values(ScaleCase{1280, 1024, 1},   // 1152 wide: two do not fit
                                         ScaleCase{1423, 1000, 2},   // 1280.7 x 900: two just fit
                                         ScaleCase{1422, 1000, 1},   // 1279.8: they do not
                                         ScaleCase{1920, 1080, 2},
                                         ScaleCase{3840, 2160, 4},   // the height decides
                                         ScaleCase{800, 600, 1},
                                         ScaleCase{320, 200, 1},     // smaller than one: still one
                                         ScaleCase{0, 0, 1}),        // unknown
                         [](const testing::TestParamInfo<ScaleCase>& p) {
                             return sizeName(p.param.width, p.param.height);
                         });

}  // namespace
}  // namespace flyby::window
