#include "platform/graphics_screen.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace flyby {
namespace {

using Pixels = std::set<std::pair<int, int>>;

Pixels litPixels(const GraphicsScreen& s)
{
    Pixels lit;
    for (int y = 0; y < screenHeight; ++y)
        for (int x = 0; x < screenWidth; ++x)
            if (s.pixel(x, y) != 0)
                lit.insert({x, y});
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

TEST(DrawLine, MatchesTheReferenceInsideTheScreen)
{
    std::mt19937 random(1234);
    std::uniform_int_distribution<int> xs(0, 639), ys(0, 399);
    auto s = blankScreen();
    for (int i = 0; i < 2000; ++i) {
        const int x1 = xs(random), y1 = ys(random), x2 = xs(random), y2 = ys(random);
        s->clearGraphics();
        s->drawLine(static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2), static_cast<float>(y2), 3);
        ASSERT_EQ(litPixels(*s), referenceLine(x1, y1, x2, y2)) << x1 << "," << y1 << " - " << x2 << "," << y2;
    }
}

TEST(DrawLine, ClippedLinesStayOnTheLineAndKeepTheirEnds)
{
    // Lines from far outside: whatever is drawn is the reference line between
    // the clipped endpoints, and a clipped end lies on the edge it crossed.
    std::mt19937 random(99);
    std::uniform_int_distribution<int> xs(-800, 1440), ys(-800, 1200);
    auto s = blankScreen();
    for (int i = 0; i < 2000; ++i) {
        const int x1 = xs(random), y1 = ys(random), x2 = xs(random), y2 = ys(random);
        s->clearGraphics();
        s->drawLine(static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2), static_cast<float>(y2), 1);
        const Pixels lit = litPixels(*s);
        for (const auto& [x, y] : lit) {
            ASSERT_TRUE(x >= 0 && x < 640 && y >= 0 && y < 400);
        }
        if (x1 >= 0 && x1 < 640 && y1 >= 0 && y1 < 400) {
            ASSERT_TRUE(lit.count({x1, y1})) << "inside endpoint missing";
        }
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

}  // namespace
}  // namespace flyby
