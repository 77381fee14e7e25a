// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#include "displays/window/window_scaling.hpp"
#include "displays/window/window_picture.hpp"
#include "displays/window/window_spans.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <span>
#include <vector>

#include "platform/graphics_screen.hpp"

namespace flyby::window {
namespace {

constexpr std::uint32_t black = 0xFF000000u;
constexpr std::uint32_t red = 0xFFFF0000u;
constexpr std::uint32_t green = 0xFF00FF00u;
constexpr std::uint8_t redNumber = 1, greenNumber = 2;

// Sixteen colours apart from each other, so that a colour painted names
// the number it came from.
constexpr ArgbPalette palette = [] {
    ArgbPalette p{};
    for (std::uint32_t i = 0; i < p.size(); ++i)
        p[i] = 0xFF000000u | i * 0x10F0E1u;
    p[redNumber] = red;
    p[greenNumber] = green;
    return p;
}();
constexpr std::uint32_t grey = 0x12345678u;  // what the target held before

struct Canvas {
    Canvas(int width, int height) : pixels(static_cast<std::size_t>(width * height), grey), w(width), h(height) {}
    // Points into pixels, so it holds only while the canvas lives and its vector is not resized.
    PixelTarget target() { return {pixels.data(), w, w, h}; }
    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * w + x)]; }
    std::vector<std::uint32_t> pixels;
    int w, h;
};

std::vector<std::uint8_t> blackPicture()
{
    return std::vector<std::uint8_t>(static_cast<std::size_t>(screenWidth * screenHeight), 0);
}

void set(std::vector<std::uint8_t>& picture, int x, int y, std::uint8_t colour)
{
    picture[static_cast<std::size_t>(y * screenWidth + x)] = colour;
}

// Paints `box` as the window paints the rectangle of it, and gives that
// rectangle.
Rect paintBox(std::span<const std::uint8_t> picture, const ArgbPalette& colours, const PixelBox& box,
              const Rect& place, const PixelTarget& target)
{
    const Rect area = targetRectOf(box, place, target.bounds());
    paintRect(picture, colours, area, place, target);
    return area;
}

// The changes inside `box`: each of its rows compared across all its
// columns, as after frames drawn over the whole box.
void differingInBox(std::span<const std::uint8_t> now, std::span<std::uint8_t> shown, const PixelBox& box,
                    RowSpans& spans)
{
    std::array<LitColumns, screenHeight> columns{};
    // Rows are cut to the screen here, for they index the array, and a box from -5 to 900 would
    // run past both ends. The columns go in uncut and are left to differingSpans.
    for (int y = std::max(box.top, 0); y <= std::min(box.bottom, screenHeight - 1); ++y)
        columns[static_cast<std::size_t>(y)] = {static_cast<std::int16_t>(box.left),
                                                static_cast<std::int16_t>(box.right)};
    // The same columns serve as the old frame's and the new one's, so the whole width of the box
    // is compared and not just what was lit.
    differingSpans(now, shown, box, columns, columns, spans);
}

TEST(PaintPicture, AWholeScaleTouchesOnlyTheBoxItCovers)
{
    auto picture = blackPicture();
    set(picture, 10, 20, redNumber);
    Canvas canvas(1300, 820);
    const Rect place = pictureRect(canvas.w, canvas.h);  // scale 2 at 10,10
    const Rect painted = paintBox(picture, palette, {10, 20, 11, 21}, place, canvas.target());
    EXPECT_EQ(painted, (Rect{30, 50, 4, 4}));
    for (int y = 50; y < 52; ++y)
        for (int x = 30; x < 32; ++x)
            EXPECT_EQ(canvas.at(x, y), red) << x << "," << y;
    EXPECT_EQ(canvas.at(32, 50), black);
    EXPECT_EQ(canvas.at(33, 53), black);
    EXPECT_EQ(canvas.at(29, 50), grey);  // outside the box: left as it was
    EXPECT_EQ(canvas.at(30, 54), grey);
}

TEST(PaintPicture, TheWholePictureFillsItsPlaceAndNoMore)
{
    auto picture = blackPicture();
    set(picture, 0, 0, greenNumber);
    set(picture, screenWidth - 1, screenHeight - 1, redNumber);
    Canvas canvas(1280, 1024);
    const Rect place = pictureRect(canvas.w, canvas.h);  // scale 2 at 0,112
    const Rect painted = paintBox(picture, palette, wholeScreen, place, canvas.target());
    EXPECT_EQ(painted, (Rect{0, 112, 1280, 800}));
    EXPECT_EQ(canvas.at(0, 112), green);
    EXPECT_EQ(canvas.at(1, 113), green);
    EXPECT_EQ(canvas.at(1279, 911), red);
    EXPECT_EQ(canvas.at(0, 111), grey);
    EXPECT_EQ(canvas.at(0, 912), grey);
}

TEST(PaintPicture, APreviewLightsAPixelWhenAnyOfItsBlockIsLit)
{
    // 320x200: blocks of 2x2; a lone lit pixel anywhere in a block lights it,
    // in the colour of the block's first lit pixel, row by row.
    auto picture = blackPicture();
    set(picture, 1, 1, redNumber);     // block (0,0), its last pixel
    set(picture, 3, 0, greenNumber);   // block (1,0): the first lit row wins
    set(picture, 2, 1, redNumber);
    Canvas canvas(320, 200);
    const Rect place = pictureRect(canvas.w, canvas.h);
    paintBox(picture, palette, wholeScreen, place, canvas.target());
    EXPECT_EQ(canvas.at(0, 0), red);
    EXPECT_EQ(canvas.at(1, 0), green);
    EXPECT_EQ(canvas.at(2, 0), black);
    EXPECT_EQ(canvas.at(0, 1), black);
}

TEST(PaintPicture, APreviewOfUnevenBlocksCoversTheBoxItChanged)
{
    // 100x62 (16:10 of a 100-wide preview): blocks of 6 or 7 pixels.
    auto picture = blackPicture();
    set(picture, 639, 399, redNumber);
    Canvas canvas(100, 62);
    const Rect place = pictureRect(canvas.w, canvas.h);
    const Rect painted = paintBox(picture, palette, {639, 399, 639, 399}, place, canvas.target());
    EXPECT_EQ(painted.width, 1);
    EXPECT_EQ(painted.height, 1);
    EXPECT_EQ(canvas.at(painted.x, painted.y), red);
    EXPECT_EQ(painted.x, place.x + place.width - 1);
    EXPECT_EQ(painted.y, place.y + place.height - 1);
}

TEST(PaintPicture, NothingForAnEmptyBoxOrPlace)
{
    auto picture = blackPicture();
    Canvas canvas(640, 400);
    EXPECT_EQ(paintBox(picture, palette, PixelBox{}, pictureRect(640, 400), canvas.target()).width, 0);
    EXPECT_EQ(paintBox(picture, palette, wholeScreen, Rect{}, canvas.target()).width, 0);
    EXPECT_EQ(canvas.at(0, 0), grey);
}

TEST(DifferingSpans, EachRowsChangedColumnsAndTheShownFrameKeptUp)
{
    std::vector<std::uint8_t> now(static_cast<std::size_t>(screenWidth * screenHeight), 0);
    std::vector<std::uint8_t> shown = now;
    RowSpans spans;
    differingInBox(now, shown, wholeScreen, spans);
    EXPECT_TRUE(spans.empty());
    now[static_cast<std::size_t>(30 * screenWidth + 100)] = 5;
    now[static_cast<std::size_t>(60 * screenWidth + 40)] = 3;
    now[static_cast<std::size_t>(60 * screenWidth + 70)] = 3;
    now[static_cast<std::size_t>(399 * screenWidth + 639)] = 1;  // outside the box asked about
    differingInBox(now, shown, {0, 0, 200, 100}, spans);
    // The box holds the outer edges of both rows: its left is row 60's and its right is row 30's.
    EXPECT_EQ(spans.box(), (PixelBox{40, 30, 100, 60}));
    EXPECT_EQ(spans.row(30), (ColumnSpan{100, 100}));
    EXPECT_EQ(spans.row(60), (ColumnSpan{40, 70}));
    EXPECT_TRUE(spans.row(45).empty());
    // Cleared so that what the next call finds cannot be mixed with what is already there.
    spans.clear();
    differingInBox(now, shown, {0, 0, 200, 100}, spans);
    EXPECT_TRUE(spans.empty());  // shown is up to date there
    // The changes in rows 30 and 60 were taken over before, so only the pixel in the corner still
    // differs, and the box beyond the screen is cut.
    differingInBox(now, shown, {-5, -5, 900, 900}, spans);
    EXPECT_EQ(spans.box(), (PixelBox{639, 399, 639, 399}));
    EXPECT_EQ(spans.row(399), (ColumnSpan{639, 639}));
    EXPECT_EQ(shown, now);
}

// Every width of box the search takes in different steps (bytes, words,
// sixteen and sixty-four bytes, each with its overlapping last step), the
// changed pixels at its edges and inside, and changes just outside it.
TEST(DifferingSpans, EveryWidthFindsTheFirstAndLastChangeInTheBoxOnly)
{
    const int y = 7;
    for (const int width : {1, 2, 7, 8, 9, 15, 16, 17, 31, 63, 64, 65, 127, 128, 129, 300, 639, 640}) {
        // At the left edge, one column off it so that the start is not aligned, and against the
        // right edge.
        for (const int left : {0, 1, screenWidth - width}) {
            if (left + width > screenWidth)
                continue;
            // The list is the same for each width, so at width 1 it also gives -1 and 1, which the
            // check below drops.
            for (const int first : {0, 1, width / 2, width - 2, width - 1}) {
                for (const int last : {first, first + 1, width / 2, width - 1}) {
                    if (first < 0 || last < first || last >= width)
                        continue;
                    std::vector<std::uint8_t> now(static_cast<std::size_t>(screenWidth * screenHeight), 0);
                    std::vector<std::uint8_t> shown = now;
                    const auto at = [&](int x) { return static_cast<std::size_t>(y * screenWidth + x); };
                    now[at(left + first)] = 9;
                    now[at(left + last)] = 4;
                    // A decoy on each side of the box, found if a step reads too wide.
                    if (left > 0)
                        now[at(left - 1)] = 2;
                    if (left + width < screenWidth)
                        now[at(left + width)] = 2;
                    RowSpans spans;
                    differingInBox(now, shown, {left, y - 1, left + width - 1, y + 1}, spans);
                    SCOPED_TRACE(testing::Message() << "width " << width << " left " << left << " changes at "
                                                    << first << " and " << last);
                    EXPECT_EQ(spans.row(y), (ColumnSpan{left + first, left + last}));
                    EXPECT_EQ(spans.box(), (PixelBox{left + first, y, left + last, y}));
                    // The shown frame takes the box's changes, not those outside it.
                    std::replace(now.begin(), now.end(), std::uint8_t{2}, std::uint8_t{0});
                    // With the decoys back to 0, now is exactly what the shown frame should have
                    // become.
                    EXPECT_EQ(shown, now);
                }
            }
        }
    }
}

// Frames of lines at random, some shown and some drawn over before they
// are: what the frame's lit columns find is what a look at every pixel
// finds, and the shown frame is the screen's after each.
TEST(DifferingSpans, TheLitColumnsOfTwoFramesHoldEveryChange)
{
    // A fixed seed, so that a failing frame comes up again.
    std::mt19937 random(11);
    // Reaches beyond the screen on each side, so that lines may cross its edges.
    std::uniform_real_distribution<float> coordinate(-100.0f, 740.0f);
    GraphicsScreen screen;
    std::vector<std::uint8_t> shown(static_cast<std::size_t>(screenWidth * screenHeight), 0);
    // Each way of comparing updates its own shown frame; with one frame for both, the second would
    // find nothing left to change.
    std::vector<std::uint8_t> shownEverywhere = shown;
    // The lit columns of the last frame shown, which may not be the last one drawn; previous is
    // their box.
    std::array<LitColumns, screenHeight> before{};
    PixelBox previous;
    for (int frame = 0; frame < 60; ++frame) {
        screen.clearGraphics();
        // The colours run from 1 to 15 and leave out 0, the index of black.
        for (int i = 0; i < 12; ++i)
            screen.drawLine(coordinate(random), coordinate(random), coordinate(random), coordinate(random),
                            static_cast<std::int16_t>(1 + (frame + i) % 15));
        // Neither the shown frames nor before and previous are touched, so the next comparison
        // still starts from what is on show.
        if (frame % 4 == 3)
            continue;  // a frame drawn and never shown
        // A pixel can change where the old frame was lit as well as where the new one is, so the
        // rows of both are searched. The new frame's rows alone would leave old lines standing.
        PixelBox rows = previous;
        rows.include(screen.litBox());
        RowSpans fromColumns;
        differingSpans(screen.pixels(), shown, rows, before, screen.litRows(), fromColumns);
        RowSpans fromEverything;
        differingInBox(screen.pixels(), shownEverywhere, wholeScreen, fromEverything);
        for (int y = 0; y < screenHeight; ++y)
            ASSERT_EQ(std::vector(fromColumns.runs(y).begin(), fromColumns.runs(y).end()),
                      std::vector(fromEverything.runs(y).begin(), fromEverything.runs(y).end()))
                << "frame " << frame << " row " << y;
        ASSERT_TRUE(std::equal(shown.begin(), shown.end(), screen.pixels().begin())) << "frame " << frame;
        // Copied, since the screen's own rows change with the next frame's clearing and drawing.
        std::copy(screen.litRows().begin(), screen.litRows().end(), before.begin());
        previous = screen.litBox();
    }
}

TEST(RowSpans, TheUnionOfRowsAndItsBox)
{
    RowSpans a;
    a.include(10, 100, 200);
    a.include(10, 50, 60);  // the same row widens to hold both
    a.include(12, 300, 300);
    RowSpans b;
    b.include(12, 0, 5);
    b.include(399, 639, 639);
    b.include({-3, 5, 2, 6});  // a box: each of its rows, clipped to the screen
    // Row 12 joins 300 with 0 to 5 and reads 0 to 300: row() gives the outer edges, whether or not
    // the columns between are in a run.
    a.include(b);
    EXPECT_EQ(a.row(10), (ColumnSpan{50, 200}));
    EXPECT_EQ(a.row(12), (ColumnSpan{0, 300}));
    EXPECT_EQ(a.row(5), (ColumnSpan{0, 2}));
    EXPECT_EQ(a.row(6), (ColumnSpan{0, 2}));
    EXPECT_EQ(a.row(399), (ColumnSpan{639, 639}));
    EXPECT_TRUE(a.row(11).empty());
    EXPECT_EQ(a.box(), (PixelBox{0, 5, 639, 399}));
    a.clear();
    EXPECT_TRUE(a.empty());
    for (int y = 0; y < screenHeight; ++y)
        ASSERT_TRUE(a.row(y).empty()) << y;
    a.include(PixelBox{});
    a.include(RowSpans{});
    EXPECT_TRUE(a.empty());
}

TEST(RowSpans, RunsApartStayApartAndOneTooManyJoinsTheClosestTwo)
{
    RowSpans spans;
    spans.include(10, 100, 110);
    spans.include(10, 120, 130);
    EXPECT_EQ(std::vector(spans.runs(10).begin(), spans.runs(10).end()),
              (std::vector<ColumnSpan>{{100, 110}, {120, 130}}));
    spans.include(10, 111, 119);  // touches both: the three are one
    EXPECT_EQ(std::vector(spans.runs(10).begin(), spans.runs(10).end()), (std::vector<ColumnSpan>{{100, 130}}));

    // As many as a row keeps, in no order, 10, 20, 30 ... columns apart.
    std::vector<int> columns;
    for (int i = 0, x = 0; i < RowSpans::runsPerRow; ++i, x += 10 * i)
        columns.push_back(x);
    std::vector<int> shuffled = columns;
    std::reverse(shuffled.begin() + 1, shuffled.end());
    for (const int x : shuffled)
        spans.include(20, x, x);
    ASSERT_EQ(spans.runs(20).size(), static_cast<std::size_t>(RowSpans::runsPerRow));
    const int last = columns.back();
    spans.include(20, last + 100, last + 100);  // one more, farther from the last than any two are
    std::vector<ColumnSpan> wanted{{columns[0], columns[1]}};  // the closest two joined
    for (std::size_t i = 2; i < columns.size(); ++i)
        wanted.push_back({columns[i], columns[i]});
    wanted.push_back({last + 100, last + 100});
    EXPECT_EQ(std::vector(spans.runs(20).begin(), spans.runs(20).end()), wanted);
    spans.include(20, 5, last + 5);  // over all but the last
    EXPECT_EQ(std::vector(spans.runs(20).begin(), spans.runs(20).end()),
              (std::vector<ColumnSpan>{{0, last + 5}, {last + 100, last + 100}}));
    EXPECT_EQ(spans.row(20), (ColumnSpan{0, last + 100}));

    RowSpans other;
    other.include(20, last + 50, last + 60);
    other.include(10, 131, 140);
    spans.include(other);
    EXPECT_EQ(std::vector(spans.runs(20).begin(), spans.runs(20).end()),
              (std::vector<ColumnSpan>{{0, last + 5}, {last + 50, last + 60}, {last + 100, last + 100}}));
    EXPECT_EQ(std::vector(spans.runs(10).begin(), spans.runs(10).end()), (std::vector<ColumnSpan>{{100, 140}}));
    EXPECT_EQ(spans.box(), (PixelBox{0, 10, last + 100, 20}));
    spans.clear();
    EXPECT_TRUE(spans.runs(20).empty());
}

// Rows of lines crossing, drawn at random: every changed pixel lies in a
// run, every run begins and ends on one, and a row's runs part wherever
// more than runGapPixels unchanged pixels lie between changes, and nowhere else,
// unless that makes more runs than a row keeps.
TEST(DifferingSpans, RunsHoldEveryChangeAndPartAtLongUnchangedStretches)
{
    std::mt19937 random(2024);
    for (int trial = 0; trial < 3000; ++trial) {
        std::vector<std::uint8_t> now(static_cast<std::size_t>(screenWidth * screenHeight), 0);
        std::vector<std::uint8_t> shown = now;
        const int y = static_cast<int>(random() % screenHeight);
        const int left = static_cast<int>(random() % screenWidth);
        const int right = left + static_cast<int>(random() % static_cast<unsigned>(screenWidth - left));
        const int changes = 1 + static_cast<int>(random() % 6);
        for (int c = 0; c < changes; ++c) {
            const int x = static_cast<int>(random() % screenWidth);
            const int length = 1 + static_cast<int>(random() % 12);
            for (int i = x; i < std::min(x + length, screenWidth); ++i)
                now[static_cast<std::size_t>(y * screenWidth + i)] = 7;
        }
        const std::vector<std::uint8_t> drawn = now;
        RowSpans spans;
        differingInBox(now, shown, {left, y, right, y}, spans);
        SCOPED_TRACE(testing::Message() << "trial " << trial << " box " << left << ".." << right);
        const auto changed = [&](int x) {
            return x >= left && x <= right && drawn[static_cast<std::size_t>(y * screenWidth + x)] != 0;
        };
        const auto runs = spans.runs(y);
        std::vector<bool> covered(screenWidth, false);
        int previousRight = -2;
        for (const ColumnSpan& run : runs) {
            EXPECT_GT(run.left, previousRight + 1);
            EXPECT_TRUE(changed(run.left)) << run.left;
            EXPECT_TRUE(changed(run.right)) << run.right;
            for (int x = run.left; x <= run.right; ++x)
                covered[static_cast<std::size_t>(x)] = true;
            previousRight = run.right;
        }
        int longStretches = 0;
        int lastChange = -1;
        bool parted = true;
        for (int x = 0; x < screenWidth; ++x) {
            if (!changed(x))
                continue;
            EXPECT_TRUE(covered[static_cast<std::size_t>(x)]) << x;
            if (lastChange >= 0) {
                bool between = false;
                for (const ColumnSpan& run : runs)
                    between = between || run.right == lastChange;
                if (x - lastChange - 1 > runGapPixels) {
                    ++longStretches;
                    parted = parted && between;
                } else {
                    EXPECT_FALSE(between) << "parted at a stretch of " << x - lastChange - 1;
                }
            }
            lastChange = x;
        }
        if (longStretches < RowSpans::runsPerRow) {
            EXPECT_TRUE(parted);
        }
        for (int x = left; x <= right; ++x)  // the shown frame kept up inside the box
            ASSERT_EQ(shown[static_cast<std::size_t>(y * screenWidth + x)],
                      drawn[static_cast<std::size_t>(y * screenWidth + x)]);
    }
}

bool inside(const PixelBox& box, int x, int y)
{
    return x >= box.left && x <= box.right && y >= box.top && y <= box.bottom;
}

TEST(BoxesOf, ARunJoinsTheBoxAboveOnlyWhereThatCostsLessThanARequest)
{
    std::array<PixelBox, 4> boxes;
    EXPECT_EQ(boxesOf(RowSpans{}, 100, boxes), 0);

    RowSpans spans;
    spans.include(10, 100, 110);
    spans.include(11, 102, 112);   // beside the run above: 4 pixels more
    spans.include(11, 300, 300);   // the same row, far aside: a box of its own
    spans.include(300, 500, 500);  // far below
    ASSERT_EQ(boxesOf(spans, 100, boxes), 3);
    EXPECT_EQ(boxes[0], (PixelBox{100, 10, 112, 11}));
    EXPECT_EQ(boxes[1], (PixelBox{300, 11, 300, 11}));
    EXPECT_EQ(boxes[2], (PixelBox{500, 300, 500, 300}));
    // Cheaper requests: the runs apart.
    ASSERT_EQ(boxesOf(spans, 3, boxes), 4);
    EXPECT_EQ(boxes[1], (PixelBox{102, 11, 112, 11}));
    // Room for one box: all in it.
    ASSERT_EQ(boxesOf(spans, 0, std::span(boxes).first(1)), 1);
    EXPECT_EQ(boxes[0], spans.box());
}

// Every changed pixel lies in a box; while boxes are left, none holds more
// than boxPixelsPerChanged pixels for each changed one in it, however
// cheap requests are, so what is sent follows what changed.
TEST(BoxesOf, EveryChangedPixelIsSentAndABoxStaysCloseToItsChanges)
{
    struct Case {
        const char* name;
        int dx;           // columns a row moves right
        int width;        // of each row's run
        long worth;
        std::size_t room;  // boxes at hand
        int boxesWanted;  // -1: more than one and fewer than the rows
    };
    const Case cases[] = {
        {"a vertical line: one box", 0, 3, 0, maxBoxes, 1},
        {"a diagonal, requests free: a box a row, up to the room", 1, 1, 0, 16, 16},
        {"a diagonal, requests dear: boxes of a few rows", 1, 1, 100000, maxBoxes, -1},
        {"a wide diagonal, requests dear: boxes of a few rows", 2, 6, 100000, maxBoxes, -1},
        {"a diagonal, too little room: every box taken", 1, 1, 100000, 16, 16},
    };
    for (const Case& c : cases) {
        RowSpans spans;
        long changed = 0;
        for (int y = 50; y < 250; ++y) {
            spans.include(y, 20 + (y - 50) * c.dx, 20 + (y - 50) * c.dx + c.width - 1);
            changed += c.width;
        }
        std::array<PixelBox, maxBoxes> boxes;
        const int count = boxesOf(spans, c.worth, std::span(boxes).first(c.room));
        if (c.boxesWanted < 0) {
            EXPECT_GT(count, 1) << c.name;
            EXPECT_LT(count, 200) << c.name;
        } else {
            EXPECT_EQ(count, c.boxesWanted) << c.name;
        }
        long sent = 0;
        for (int i = 0; i < count; ++i) {
            const PixelBox& b = boxes[static_cast<std::size_t>(i)];
            sent += static_cast<long>(b.right - b.left + 1) * (b.bottom - b.top + 1);
        }
        if (c.room == maxBoxes) {
            EXPECT_LE(sent, boxPixelsPerChanged * changed) << c.name;
        }
        for (int y = 50; y < 250; ++y)
            for (const ColumnSpan& run : spans.runs(y))
                for (int x = run.left; x <= run.right; ++x) {
                    bool held = false;
                    for (int i = 0; i < count; ++i)
                        held = held || inside(boxes[static_cast<std::size_t>(i)], x, y);
                    ASSERT_TRUE(held) << c.name << ": " << x << "," << y;
                }
    }
}

// Each source pixel `scale` times, one at a time: what widenSpan must match.
std::vector<std::uint32_t> plainlyWidened(const std::vector<std::uint32_t>& source, int first, int count, int scale)
{
    std::vector<std::uint32_t> wide;
    for (int i = first; i < first + count; ++i)
        for (int k = 0; k < scale; ++k)
            wide.push_back(source[static_cast<std::size_t>(i)]);
    return wide;
}

TEST(WidenSpan, EveryScaleMatchesAPlainScalerAndWritesNoFurther)
{
    std::vector<std::uint32_t> row(screenWidth);
    for (int x = 0; x < screenWidth; ++x)
        row[static_cast<std::size_t>(x)] = 0xFF000000u | static_cast<std::uint32_t>(x * 2654435761u >> 8);
    struct SpanCase {
        int first, count;
    };
    const SpanCase spans[] = {{0, 1}, {639, 1}, {0, 640}, {1, 638}, {0, 7}, {633, 7}, {317, 3}, {100, 33}};
    for (const int scale : {1, 2, 3, 4, 5, 6, 7, 8, 9, 11}) {  // 1 to 8 have their own code, 9 and 11 the general path
        for (const SpanCase& c : spans) {
            constexpr std::size_t guard = 8;
            const std::size_t wide = static_cast<std::size_t>(c.count * scale);
            std::vector<std::uint32_t> target(guard + wide + guard, grey);
            widenSpan(row.data() + c.first, c.count, scale, target.data() + guard);
            const std::vector<std::uint32_t> painted(target.begin() + guard, target.end() - guard);
            EXPECT_EQ(painted, plainlyWidened(row, c.first, c.count, scale))
                << "scale " << scale << ", " << c.count << " pixels from " << c.first;
            EXPECT_EQ(std::count(target.begin(), target.begin() + guard, grey), static_cast<std::ptrdiff_t>(guard));
            EXPECT_EQ(std::count(target.end() - guard, target.end(), grey), static_cast<std::ptrdiff_t>(guard));
        }
    }
}

// The picture at a whole scale, pixel by pixel: what painting spans must
// give inside their rows.
std::uint32_t plainlyScaled(const std::vector<std::uint8_t>& picture, const Rect& place, int scale, int x, int y)
{
    return palette[picture[static_cast<std::size_t>((y - place.y) / scale * screenWidth + (x - place.x) / scale)]];
}

// A picture whose every pixel differs from its neighbours.
std::vector<std::uint8_t> patternPicture()
{
    std::vector<std::uint8_t> picture(static_cast<std::size_t>(screenWidth * screenHeight));
    for (int y = 0; y < screenHeight; ++y)
        for (int x = 0; x < screenWidth; ++x)
            picture[static_cast<std::size_t>(y * screenWidth + x)] = static_cast<std::uint8_t>((x * 7 + y * 3) % 16);
    return picture;
}

// Every pixel of the canvas: the picture scaled where one of the boxes
// lies, what it held before everywhere else.
void expectOnlyBoxesPainted(const Canvas& canvas, const std::vector<std::uint8_t>& picture,
                            std::span<const PixelBox> boxes, const Rect& place, int scale)
{
    for (int y = 0; y < canvas.h; ++y)
        for (int x = 0; x < canvas.w; ++x) {
            const bool inPlace = x >= place.x && x < place.x + place.width && y >= place.y &&
                                 y < place.y + place.height;
            bool inBox = false;
            for (const PixelBox& box : boxes)
                inBox = inBox || (inPlace && inside(box, (x - place.x) / scale, (y - place.y) / scale));
            ASSERT_EQ(canvas.at(x, y), inBox ? plainlyScaled(picture, place, scale, x, y) : grey)
                << "at " << x << "," << y;
        }
}

// Corners, edges, a whole row, a block inside, single pixels.
constexpr PixelBox testBoxes[] = {{0, 0, 6, 0}, {300, 0, 304, 1}, {0, 1, 639, 1}, {0, 200, 4, 203},
                                  {320, 150, 322, 210}, {635, 200, 639, 200}, {633, 397, 639, 399}, {7, 399, 7, 399}};

TEST(PaintPicture, BoxesAtEveryScaleTouchOnlyTheirOwnPixels)
{
    const std::vector<std::uint8_t> picture = patternPicture();
    for (const int scale : {1, 2, 3, 4, 5, 6, 7, 8, 9}) {
        SCOPED_TRACE(testing::Message() << "scale " << scale);
        Canvas canvas(screenWidth * scale + 6, screenHeight * scale + 4);
        const Rect place = pictureRect(canvas.w, canvas.h);
        ASSERT_EQ(place.width, screenWidth * scale);
        for (const PixelBox& box : testBoxes) {
            const Rect painted = paintBox(picture, palette, box, place, canvas.target());
            EXPECT_EQ(painted, (Rect{place.x + box.left * scale, place.y + box.top * scale,
                                     (box.right - box.left + 1) * scale, (box.bottom - box.top + 1) * scale}));
        }
        expectOnlyBoxesPainted(canvas, picture, testBoxes, place, scale);
    }
}

// A place reaching past the target on every side, by part of a block:
// the boxes' pixels under each edge are cut to what the target holds, at
// the scales with code of their own and one without.
TEST(PaintPicture, BoxesCutByTheTargetsEdgesMatchThePlainScaler)
{
    const std::vector<std::uint8_t> picture = patternPicture();
    struct Cut {
        int scale, left, top, right, bottom;  // target pixels the place reaches past each edge
    };
    for (const Cut& c : {Cut{2, 1, 1, 1, 1}, Cut{3, 1, 2, 2, 1}, Cut{4, 3, 1, 1, 3}, Cut{5, 2, 4, 3, 1},
                         Cut{7, 3, 6, 5, 1}, Cut{9, 4, 1, 8, 2}, Cut{3, 0, 0, 2, 2}, Cut{4, 2, 2, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << ", cut " << c.left << " " << c.top << " "
                                        << c.right << " " << c.bottom);
        Canvas canvas(screenWidth * c.scale - c.left - c.right, screenHeight * c.scale - c.top - c.bottom);
        const Rect place{-c.left, -c.top, screenWidth * c.scale, screenHeight * c.scale};
        for (const PixelBox& box : testBoxes)
            paintBox(picture, palette, box, place, canvas.target());
        EXPECT_EQ(paintBox(picture, palette, wholeScreen, place, Canvas(canvas.w, canvas.h).target()),
                  (Rect{0, 0, canvas.w, canvas.h}));
        expectOnlyBoxesPainted(canvas, picture, testBoxes, place, c.scale);
    }
}

TEST(PaintPicture, BoxesCutByTheTargetsEdgesStayInside)
{
    // A place larger than the target (as a window shrinking under a frame
    // would give): what lies beyond the target's edges is not written.
    auto picture = blackPicture();
    set(picture, 0, 0, redNumber);
    set(picture, 639, 399, greenNumber);
    Canvas canvas(1279, 799);
    const Rect place{-1, -1, 1280, 800};
    EXPECT_EQ(paintBox(picture, palette, {0, 0, 0, 0}, place, canvas.target()), (Rect{0, 0, 1, 1}));
    EXPECT_EQ(paintBox(picture, palette, {638, 399, 639, 399}, place, canvas.target()), (Rect{1275, 797, 4, 2}));
    EXPECT_EQ(canvas.at(0, 0), red);
    EXPECT_EQ(canvas.at(1, 0), grey);
    EXPECT_EQ(canvas.at(1278, 798), green);
    EXPECT_EQ(canvas.at(1275, 798), black);
    EXPECT_EQ(canvas.at(1274, 798), grey);
    EXPECT_EQ(canvas.at(1278, 797), green);
}

// A rectangle packed apart, as a way that sends each on its own keeps it:
// painted at its origin, the target holds just what the whole window
// holds there, and nothing around it is written.
TEST(PaintPicture, ABoxPackedApartHoldsWhatTheWindowHoldsThere)
{
    const std::vector<std::uint8_t> picture = patternPicture();
    struct Window {
        int width, height;
        Rect place;
    };
    const Window windows[] = {{640, 400, pictureRect(640, 400)}, {1300, 820, pictureRect(1300, 820)},
                              {1921, 1207, pictureRect(1921, 1207)}, {3206, 2000, pictureRect(3206, 2000)},
                              {320, 200, pictureRect(320, 200)}, {100, 62, pictureRect(100, 62)},
                              {1279, 799, Rect{-1, -1, 1280, 800}}};
    for (const Window& w : windows) {
        SCOPED_TRACE(testing::Message() << "window " << w.width << "x" << w.height);
        Canvas whole(w.width, w.height);
        for (const PixelBox& box : testBoxes) {
            const Rect area = targetRectOf(box, w.place, {0, 0, w.width, w.height});
            ASSERT_GT(area.width, 0);
            paintBox(picture, palette, box, w.place, whole.target());
            constexpr std::size_t guard = 16;
            std::vector<std::uint32_t> packed(guard + static_cast<std::size_t>(area.width * area.height) + guard, grey);
            const PixelTarget target{packed.data() + guard, area.width, area.width, area.height, area.x, area.y};
            EXPECT_EQ(paintBox(picture, palette, box, w.place, target), area);
            for (int y = 0; y < area.height; ++y)
                for (int x = 0; x < area.width; ++x)
                    ASSERT_EQ(packed[guard + static_cast<std::size_t>(y * area.width + x)],
                              whole.at(area.x + x, area.y + y))
                        << "at " << area.x + x << "," << area.y + y;
            EXPECT_EQ(std::count(packed.begin(), packed.begin() + guard, grey), static_cast<std::ptrdiff_t>(guard));
            EXPECT_EQ(std::count(packed.end() - guard, packed.end(), grey), static_cast<std::ptrdiff_t>(guard));
        }
    }
}

}  // namespace
}  // namespace flyby::window
