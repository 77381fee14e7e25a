// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#include "platform/graphics_screen.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <span>
#include <tuple>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace flyby {
namespace {

using Pixels = std::set<std::pair<int, int>>;

Pixels litPixels(const GraphicsScreen& s)
{
    // Read through a plain pointer: this scans the whole screen for every
    // line the tests draw, in unoptimised sanitizer builds too.
    Pixels lit;
    const std::uint8_t* pixels = s.pixels().data();
    const std::size_t count = s.pixels().size();
    for (std::size_t i = 0; i < count; ++i)
        if (pixels[i] != 0)
            lit.insert({static_cast<int>(i % screenWidth), static_cast<int>(i / screenWidth)});
    return lit;
}

Pixels span(int x1, int y1, int x2, int y2)
{
    Pixels p;
    for (int y = std::min(y1, y2); y <= std::max(y1, y2); ++y)
        for (int x = std::min(x1, x2); x <= std::max(x1, x2); ++x)
            p.insert({x, y});
    return p;
}

std::unique_ptr<GraphicsScreen> blankScreen(bool sixteen = true)
{
    auto s = std::make_unique<GraphicsScreen>(sixteen);
    s->clearScreen();
    return s;
}

TEST(DrawLine, ClippingCases)
{
    const struct {
        float x1, y1, x2, y2;
        Pixels lit;
    } cases[] = {
        {-100, 200, 100, 200, span(0, 200, 100, 200)},
        {-10, 5, 5, -10, {}},
        {-1, 0, 1, 1, {{0, 1}, {1, 1}}},
        {-1, 1, 1, 0, {{0, 0}, {1, 0}}},
        {2.5f, 3.5f, 2.5f, 3.5f, {{2, 4}}},
        {-2.5f, 0, -2.5f, 5, {}},  // -2.5 rounds to -2: outside
        {0, 0, 639, 0, span(0, 0, 639, 0)},
        {639, 0, 639, 399, span(639, 0, 639, 399)},
        {0, 399, 639, 399, span(0, 399, 639, 399)},
        {0, 0, 0, 399, span(0, 0, 0, 399)},
        {640, 0, 640, 399, {}},
        {0, 400, 639, 400, {}},
        {-300, 200, 1000, 200, span(0, 200, 639, 200)},
        {320, -500, 320, 900, span(320, 0, 320, 399)},
        {639.4f, 399.4f, 639.4f, 399.4f, {{639, 399}}},
        {639.5f, 10, 639.5f, 10, {}},  // 639.5 rounds to 640
    };
    for (const auto& c : cases) {
        auto s = blankScreen();
        s->drawLine(c.x1, c.y1, c.x2, c.y2, 7);
        EXPECT_EQ(litPixels(*s), c.lit) << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2;
    }
}

// A reference rasterizer: step along the major axis; the minor coordinate is
// the nearest to the ideal line, a tie staying with the start's side.
Pixels referenceLine(int x1, int y1, int x2, int y2)
{
    Pixels p;
    const int dx = x2 - x1, dy = y2 - y1;
    const int n = std::max(std::abs(dx), std::abs(dy));
    if (n == 0)
        return {{x1, y1}};
    for (int i = 0; i <= n; ++i) {
        // minor offset = round(i * d / n), ties toward zero offset
        auto along = [&](int d) {
            const long long num = 2LL * i * std::abs(d) + n - 1;
            const int m = static_cast<int>(num / (2LL * n));
            return d < 0 ? -m : m;
        };
        if (std::abs(dx) >= std::abs(dy))
            p.insert({x1 + (dx < 0 ? -i : i), y1 + along(dy)});
        else
            p.insert({x1 + along(dx), y1 + (dy < 0 ? -i : i)});
    }
    return p;
}

struct Line {
    int x1, y1, x2, y2;
};

std::ostream& operator<<(std::ostream& os, const Line& l)
{
    return os << l.x1 << "," << l.y1 << " - " << l.x2 << "," << l.y2;
}

// Lines from the screen's centre in every direction, each drawn both ways:
// every octant and the axes and diagonals between them, slopes whose ideal
// line passes exactly halfway between two pixels, and the longest lines
// that fit.
std::vector<Line> linesInEveryDirection()
{
    const std::pair<int, int> extents[] = {
        {0, 0},   {1, 0},   {0, 1},   {1, 1},     {9, 0},     {0, 9},     {7, 7},     {2, 1},   {1, 2},
        {10, 5},  {5, 10},  {6, 3},   {3, 6},     {11, 5},    {5, 11},    {10, 3},    {3, 10},  {8, 7},
        {7, 8},   {319, 1}, {1, 199}, {319, 160}, {160, 199}, {319, 199}, {199, 199}, {318, 3}, {200, 100},
        {100, 199}, {29, 17}, {17, 29},
    };
    std::vector<Line> lines;
    for (const auto& [dx, dy] : extents)
        for (const int sx : {1, -1})
            for (const int sy : {1, -1}) {
                const Line out{320, 200, 320 + sx * dx, 200 + sy * dy};
                lines.push_back(out);
                lines.push_back({out.x2, out.y2, out.x1, out.y1});
            }
    // Corner to corner and along the edges.
    for (const Line& l : {Line{0, 0, 639, 399}, Line{639, 0, 0, 399}, Line{0, 0, 639, 0}, Line{0, 399, 0, 0},
                          Line{639, 399, 639, 0}, Line{0, 399, 639, 399}, Line{0, 0, 399, 399},
                          Line{639, 0, 240, 399}}) {
        lines.push_back(l);
        lines.push_back({l.x2, l.y2, l.x1, l.y1});
    }
    return lines;
}

TEST(DrawLine, MatchesTheReferenceInsideTheScreen)
{
    std::vector<Line> lines = linesInEveryDirection();
    // And a few anywhere.
    std::mt19937 random(1234);
    std::uniform_int_distribution<int> xs(0, 639), ys(0, 399);
    for (int i = 0; i < 100; ++i)
        lines.push_back({xs(random), ys(random), xs(random), ys(random)});
    auto s = blankScreen();
    for (const Line& l : lines) {
        s->clearGraphics();
        s->drawLine(static_cast<float>(l.x1), static_cast<float>(l.y1), static_cast<float>(l.x2),
                    static_cast<float>(l.y2), 3);
        ASSERT_EQ(litPixels(*s), referenceLine(l.x1, l.y1, l.x2, l.y2)) << l;
    }
}

unsigned edgeCode(int x, int y)
{
    return (x < 0 ? 1u : 0u) | (x > 639 ? 2u : 0u) | (y < 0 ? 4u : 0u) | (y > 399 ? 8u : 0u);
}

bool onAnEdgeOf(unsigned code, int x, int y)
{
    return ((code & 1u) && x == 0) || ((code & 2u) && x == 639) || ((code & 4u) && y == 0) ||
           ((code & 8u) && y == 399);
}

// What a line that may leave the screen must draw: nothing outside the
// screen; a straight line between its two ends; an end inside the screen
// drawn, an end outside moved onto an edge it lies beyond; every pixel
// between the ends and near the ideal line. Each clip rounds the moved end
// by up to half a pixel along its edge, a later clip of the other end
// works from that rounded end, and the line drawn between the ends is
// itself within half a pixel of its chord: one and a half pixels in all.
void expectClippedLine(const Line& l)
{
    auto s = blankScreen();
    s->drawLine(static_cast<float>(l.x1), static_cast<float>(l.y1), static_cast<float>(l.x2), static_cast<float>(l.y2),
                1);
    const PixelBox& box = s->litBox();
    if (!box.empty()) {
        ASSERT_TRUE(box.left >= 0 && box.top >= 0 && box.right <= 639 && box.bottom <= 399)
            << l << ": lit box " << box.left << "," << box.top << " - " << box.right << "," << box.bottom;
    }
    const Pixels lit = litPixels(*s);
    if (lit.empty())
        return;
    const double dx = l.x2 - l.x1, dy = l.y2 - l.y1;
    const double length = std::hypot(dx, dy);
    // The lit pixels nearest to each end along the line.
    const auto along = [&](const std::pair<int, int>& p) { return (p.first - l.x1) * dx + (p.second - l.y1) * dy; };
    std::pair<int, int> first = *lit.begin(), last = first;
    for (const auto& p : lit) {
        ASSERT_TRUE(box.left <= p.first && p.first <= box.right && box.top <= p.second && p.second <= box.bottom)
            << l << ": " << p.first << "," << p.second << " outside the lit box";
        const double off = length == 0 ? 0 : std::fabs((p.first - l.x1) * dy - (p.second - l.y1) * dx) / length;
        ASSERT_LE(off, 1.5) << l << ": " << p.first << "," << p.second << " is off the line";
        ASSERT_TRUE(p.first >= std::min(l.x1, l.x2) - 1 && p.first <= std::max(l.x1, l.x2) + 1 &&
                    p.second >= std::min(l.y1, l.y2) - 1 && p.second <= std::max(l.y1, l.y2) + 1)
            << l << ": " << p.first << "," << p.second << " is beyond the ends";
        if (along(p) < along(first))
            first = p;
        if (along(p) > along(last))
            last = p;
    }
    EXPECT_EQ(lit, referenceLine(first.first, first.second, last.first, last.second)) << l << ": not straight";
    for (const auto& [x, y, end] : {std::tuple{l.x1, l.y1, first}, std::tuple{l.x2, l.y2, last}}) {
        const unsigned code = edgeCode(x, y);
        if (code == 0)
            EXPECT_EQ(end, std::make_pair(x, y)) << l << ": the end inside is not drawn";
        else
            EXPECT_TRUE(onAnEdgeOf(code, end.first, end.second))
                << l << ": the clipped end " << end.first << "," << end.second << " is on no edge it crossed";
    }
}

TEST(DrawLine, ClippedLinesStayOnTheLineAndKeepTheirEnds)
{
    std::vector<Line> lines = {
        // Just past each edge, where an off-by-one writes beyond the screen.
        {100, 400, 200, 300}, {0, 400, 639, 400},  {300, 400, 300, 399}, {-1, 100, 10, 100}, {640, 10, 600, 50},
        {50, -1, 60, 30},     {639, 400, 639, 399}, {640, 399, 639, 399}, {-1, -1, 0, 0},     {640, 400, 500, 300},
        // Through the corners and across the whole screen.
        {-100, -100, 800, 800}, {740, -100, -200, 840}, {-800, 200, 1440, 200}, {320, -800, 320, 1200},
        {-50, 390, 700, 410},   {-400, -250, 1040, 650},
        // From far outside in every direction toward the screen.
        {-800, -800, 100, 100}, {1440, -800, 500, 100}, {-800, 1200, 100, 300}, {1440, 1200, 500, 300},
        {-800, 150, 300, 160},  {1440, 250, 300, 240},  {310, -800, 330, 200},  {330, 1200, 310, 200},
    };
    // And some anywhere, most from far outside.
    std::mt19937 random(99);
    std::uniform_int_distribution<int> xs(-800, 1440), ys(-800, 1200);
    for (int i = 0; i < 300; ++i)
        lines.push_back({xs(random), ys(random), xs(random), ys(random)});
    for (const Line& l : lines) {
        expectClippedLine(l);
        expectClippedLine({l.x2, l.y2, l.x1, l.y1});
        if (HasFatalFailure())
            return;
    }
}

TEST(DrawLine, ColourEightInBothModes)
{
    auto sixteen = blankScreen(true);
    sixteen->drawLine(10, 10, 20, 10, 8);
    EXPECT_EQ(sixteen->pixel(15, 10), 8);
    EXPECT_EQ(defaultPalette[8].red, 7);
    EXPECT_EQ(defaultPalette[8].green, 7);
    EXPECT_EQ(defaultPalette[8].blue, 7);

    auto eight = blankScreen(false);
    eight->drawLine(10, 10, 20, 10, 8);
    EXPECT_TRUE(litPixels(*eight).empty());
    eight->drawLine(10, 10, 20, 10, 15);
    EXPECT_EQ(eight->pixel(15, 10), 7);
}

TEST(Palette, ColoursNineToFifteenAreOneToSevenAtTen)
{
    for (int n = 9; n <= 15; ++n) {
        const PaletteColour bright = defaultPalette[static_cast<std::size_t>(n - 8)];
        const PaletteColour dim = defaultPalette[static_cast<std::size_t>(n)];
        EXPECT_EQ(dim.red, bright.red == 15 ? 10 : 0) << n;
        EXPECT_EQ(dim.green, bright.green == 15 ? 10 : 0) << n;
        EXPECT_EQ(dim.blue, bright.blue == 15 ? 10 : 0) << n;
    }
}

TEST(Clears, GraphicsClearKeepsTextAboveTheFunctionKeyRow)
{
    auto s = blankScreen();
    s->drawLine(0, 0, 639, 399, 5);
    s->text().write("hello");
    for (int row = 1; row < 25; ++row)
        s->text().write("\nrow");
    ASSERT_FALSE(s->text().rowBlank(24));

    s->clearGraphics();
    EXPECT_TRUE(litPixels(*s).empty());
    EXPECT_EQ(s->text().cell(0, 0), U'h');
    EXPECT_FALSE(s->text().rowBlank(23));
    EXPECT_TRUE(s->text().rowBlank(24));
    EXPECT_EQ(s->text().cursorRow(), 0);
    EXPECT_EQ(s->text().cursorColumn(), 0);
    EXPECT_FALSE(s->text().cursorShown());

    s->clearScreen();
    EXPECT_TRUE(s->text().blank());
}

TEST(Clears, EveryPixelIsCleared)
{
    auto s = blankScreen();
    for (int y = 0; y < 400; y += 3)
        s->drawLine(-50, static_cast<float>(y), 700, static_cast<float>(y + 200), 15);
    s->clearGraphics();
    EXPECT_TRUE(litPixels(*s).empty());
}

// Lines at random, some far off the screen: each row's lit columns run
// exactly from its first lit pixel to its last, and a clear blanks them all.
TEST(GraphicsScreen, EachRowsLitColumnsAreItsFirstAndLastLitPixels)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coordinate(-200.0f, 840.0f);
    auto s = blankScreen();
    for (int frame = 0; frame < 40; ++frame) {
        const int lines = 1 + frame % 7;
        for (int i = 0; i < lines; ++i)
            s->drawLine(coordinate(random), coordinate(random), coordinate(random), coordinate(random),
                        static_cast<std::int16_t>(1 + i % 15));
        if (frame % 5 == 0)
            s->drawLine(100.0f, 50.0f, 100.0f, 50.0f, 3);  // a single pixel
        for (int y = 0; y < screenHeight; ++y) {
            int first = screenWidth, last = -1;
            for (int x = 0; x < screenWidth; ++x)
                if (s->pixel(x, y) != 0) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
            const LitColumns& lit = s->litRows()[static_cast<std::size_t>(y)];
            if (last < 0)
                ASSERT_TRUE(lit.empty()) << "frame " << frame << " row " << y;
            else
                ASSERT_EQ(lit, (LitColumns{static_cast<std::int16_t>(first), static_cast<std::int16_t>(last)}))
                    << "frame " << frame << " row " << y;
        }
        if (frame % 3 != 2)  // now and then two frames' lines before a clear
            s->clearGraphics();
        if (frame % 3 == 0) {
            ASSERT_TRUE(litPixels(*s).empty());
            for (const LitColumns& lit : s->litRows())
                ASSERT_TRUE(lit.empty());
        }
    }
    s->clearScreen();
    for (const LitColumns& lit : s->litRows())
        ASSERT_TRUE(lit.empty());
}

TEST(TextLayer, WritesWideCharactersAndScrolls)
{
    TextLayer t(20);
    EXPECT_EQ(t.rows(), 20);
    EXPECT_EQ(t.functionKeyRow(), 19);
    t.write("\n計算(ERR=6)");
    EXPECT_TRUE(t.rowBlank(0));
    EXPECT_EQ(t.cell(1, 0), U'計');
    EXPECT_EQ(t.cell(1, 1), TextLayer::continuationCell);
    EXPECT_EQ(t.cell(1, 2), U'算');
    EXPECT_EQ(t.cell(1, 4), U'(');
    EXPECT_EQ(t.cursorColumn(), 11);

    TextLayer wrap;
    wrap.write(std::string(79, 'x') + "あ");  // no room for two cells: wraps whole
    EXPECT_EQ(wrap.cell(0, 79), U' ');
    EXPECT_EQ(wrap.cell(1, 0), U'あ');

    TextLayer scroll;
    for (int i = 0; i < 30; ++i)
        scroll.write(std::to_string(i) + "\n");
    EXPECT_EQ(scroll.cell(23, 0), U'2');
    EXPECT_EQ(scroll.cell(23, 1), U'9');
    EXPECT_EQ(scroll.cursorRow(), 24);
}

// Whether each row is blank, told by its cells alone.
void expectBlankRowsAsTheCellsSay(const TextLayer& t, const std::string& after)
{
    bool allBlank = true;
    for (int row = 0; row < t.rows(); ++row) {
        bool blank = true;
        for (int column = 0; column < TextLayer::columns; ++column)
            blank = blank && t.cell(row, column) == U' ';
        allBlank = allBlank && blank;
        EXPECT_EQ(t.rowBlank(row), blank) << "row " << row << " after " << after;
    }
    EXPECT_EQ(t.blank(), allBlank) << "after " << after;
}

TEST(TextLayer, ARowIsBlankExactlyWhenItsCellsAre)
{
    TextLayer t;
    const auto step = [&t](const std::string& what, auto change) {
        change();
        expectBlankRowsAsTheCellsSay(t, what);
    };
    step("nothing", [] {});
    step("spaces only", [&] { t.write("    \n  \n"); });
    step("a word", [&] { t.write("ab"); });
    step("a wide character", [&] { t.write("\n\n計"); });
    step("clearing row 2", [&] { t.clearRow(2); });
    step("clearing row 4", [&] { t.clearRow(4); });
    step("clearing the function-key row", [&] { t.clearRow(t.functionKeyRow()); });
    step("writing on the last row", [&] {
        for (int i = 0; i < 30; ++i)
            t.write("\n");
        t.write("z");
    });
    step("scrolling it up", [&] { t.write("\n\n\n"); });
    step("scrolling it off the top", [&] {
        for (int i = 0; i < 25; ++i)
            t.write("\n");
    });
    step("a row full then wrapped", [&] { t.write(std::string(81, 'q')); });
    step("clearing it all", [&] { t.clearAll(); });
    step("a space over nothing", [&] { t.write(" "); });
}

}  // namespace
}  // namespace flyby
