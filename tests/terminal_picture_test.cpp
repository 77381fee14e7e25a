// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
// The surface as braille cells, the bytes that bring a terminal to them,
// and the colours they are shown in.

#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics_screen.hpp"
#include "displays/terminal/braille_picture.hpp"
#include "displays/terminal/terminal_colours.hpp"

namespace {

using namespace flyby;
using namespace flyby::terminal;

// ---------------------------------------------------------------- layout

struct LayoutCase {
    // The terminal's size in cells. The expected values under it are in dots, two across and four
    // down to a cell, so 80x25 cells offer 160x100 dots.
    int columns, rows;
    int dotsWide, dotsHigh, dotLeft, dotTop;
};

// Googletest finds this by argument-dependent lookup when it describes a parameter in its output;
// without it the struct would be shown as raw bytes.
void PrintTo(const LayoutCase& c, std::ostream* out) { *out << c.columns << "x" << c.rows; }

class Layout : public testing::TestWithParam<LayoutCase> {};

TEST_P(Layout, KeepsTheShapeAndCoversEveryDotOnce)
{
    const LayoutCase c = GetParam();
    const BrailleLayout layout = layoutFor(c.columns, c.rows);
    EXPECT_EQ(layout.dotsWide, c.dotsWide);
    EXPECT_EQ(layout.dotsHigh, c.dotsHigh);
    EXPECT_EQ(layout.dotLeft, c.dotLeft);
    EXPECT_EQ(layout.dotTop, c.dotTop);

    // Source columns (rows) tile the picture's dots, in order, with no gap
    // and no overlap, and never leave the terminal.
    auto tiles = [](const auto& first, const auto& end, int from, int count, int limit) {
        // `next` is the first dot not covered yet. A source column may begin there, or one dot
        // back when it shares the last covered dot with its neighbour. With 640 source columns on
        // 160 dots, columns 0 to 3 all have first 0 and end 1, and column 4 moves on to first 1
        // and end 2.
        int next = from;
        for (std::size_t i = 0; i < first.size(); ++i) {
            if (first[i] != next && first[i] != next - 1)
                return false;
            // A column that steps back to a shared dot may cover that dot alone, so its end has to
            // equal `next`. Were it allowed to reach further, it would overlap its neighbour and
            // cover new dots at once.
            if (first[i] == next - 1 && end[i] != next)
                return false;  // a dot shared by neighbours must be the same one
            // The end is exclusive: an end equal to the limit still fits, while an empty or
            // reversed range does not.
            if (end[i] <= first[i] || end[i] > limit)
                return false;
            next = end[i];
        }
        // The last range has to stop at the picture's far edge, which for 100 columns is 4 + 192 =
        // 196 of the 200 dots.
        return next == from + count;
    };
    EXPECT_TRUE(tiles(layout.columnFirstDot, layout.columnEndDot, c.dotLeft, c.dotsWide, 2 * c.columns));
    EXPECT_TRUE(tiles(layout.rowFirstDot, layout.rowEndDot, c.dotTop, c.dotsHigh, 4 * c.rows));
}

// At 100x30 there are 200x120 dots and the height is the limit: 120 * 640 / 400 = 192 dots wide,
// with (200 - 192) / 2 = 4 to the left. At 1x1 there are 2x4 dots and the width is the limit: 2 *
// 400 / 640 = 1.25 becomes 1 dot high, and (4 - 1) / 2 becomes 1 above it.
INSTANTIATE_TEST_SUITE_P(Sizes, Layout,
                         testing::Values(LayoutCase{80, 25, 160, 100, 0, 0},     // exactly 16:10
                                         LayoutCase{160, 50, 320, 200, 0, 0},
                                         LayoutCase{100, 30, 192, 120, 4, 0},    // wide: centred across
                                         LayoutCase{80, 60, 160, 100, 0, 70},    // tall: centred down
                                         LayoutCase{1, 1, 2, 1, 0, 1},           // one cell
                                         LayoutCase{3, 100, 6, 3, 0, 198},
                                         LayoutCase{400, 200, 800, 500, 0, 150}  // larger than the surface
                                         ));

// ---------------------------------------------------------------- cells

struct Pixel {
    int x, y, colour;
};

struct CellCase {
    const char* name;
    int columns, rows;
    std::vector<Pixel> pixels;
    // The one cell expected to be lit; the test requires all the other cells to have no dots.
    int cellColumn, cellRow;
    // One bit a dot: 0x01, 0x02 and 0x04 run down the left side, 0x08, 0x10 and 0x20 down the
    // right, and 0x40 and 0x80 are the bottom pair, left and right.
    std::uint8_t dots, colour;
};

void PrintTo(const CellCase& c, std::ostream* out) { *out << c.name; }

class Cells : public testing::TestWithParam<CellCase> {};

TEST_P(Cells, LightTheDotsOfLitBlocks)
{
    const CellCase c = GetParam();
    auto screen = std::make_unique<GraphicsScreen>(true);
    // A line from a point to itself lights that pixel. Going through the drawing call, not writing
    // pixels directly, means the lit box given to renderCells comes from the drawing as well.
    for (const Pixel& p : c.pixels)
        screen->drawLine(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.x),
                         static_cast<float>(p.y), static_cast<std::int16_t>(p.colour));
    const BrailleLayout layout = layoutFor(c.columns, c.rows);
    // Cells lie row after row, so a cell is found at row * columns + column; the vector has its
    // full size before renderCells fills it.
    std::vector<BrailleCell> cells(static_cast<std::size_t>(c.columns * c.rows));
    renderCells(layout, screen->pixels(), screen->litBox(), cells);
    for (int row = 0; row < c.rows; ++row) {
        for (int column = 0; column < c.columns; ++column) {
            const BrailleCell cell = cells[static_cast<std::size_t>(row * c.columns + column)];
            if (column == c.cellColumn && row == c.cellRow) {
                EXPECT_EQ(cell.dots, c.dots) << c.name;
                EXPECT_EQ(cell.colour, c.colour) << c.name;
            } else {
                // The colour of a cell without dots is not checked, as nothing in that cell would
                // show it.
                EXPECT_EQ(cell.dots, 0) << c.name << " at " << column << "," << row;
            }
        }
    }
}

// With 80x25 cells a dot stands for 4x4 pixels, so pixel 4,4 is the second dot across and down,
// 0x10. In the offset case the picture starts at dot 4, which is cell 2. On 400x200 cells a pixel
// is 1.25 dots: pixel 7,3 covers dots 8 and 9 across and, below the 150 blank rows, dots 153 and
// 154 down. That is cell 4,38 and its two middle rows. In the 4x4 block the expected colour 5 is
// neither the first nor the last one drawn.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, Cells,
    testing::Values(CellCase{"top left", 80, 25, {{0, 0, 3}}, 0, 0, 0x01, 3},
                    CellCase{"bottom right", 80, 25, {{639, 399, 7}}, 79, 24, 0x80, 7},
                    CellCase{"block of 4x4 pixels is one dot", 80, 25, {{0, 0, 2}, {3, 3, 5}, {1, 2, 1}}, 0, 0, 0x01, 5},
                    CellCase{"second dot across and down", 80, 25, {{4, 4, 1}}, 0, 0, 0x10, 1},
                    CellCase{"dots 7 and 8", 80, 25, {{0, 12, 1}, {4, 15, 1}}, 0, 0, 0x40 | 0x80, 1},
                    CellCase{"a row of dots", 80, 25, {{0, 0, 6}, {4, 0, 6}}, 0, 0, 0x09, 6},
                    CellCase{"offset picture", 100, 30, {{0, 0, 4}}, 2, 0, 0x01, 4},
                    CellCase{"offset picture far corner", 100, 30, {{639, 399, 4}}, 97, 29, 0x80, 4},
                    CellCase{"one cell", 1, 1, {{0, 0, 1}, {639, 399, 1}}, 0, 0, 0x02 | 0x10, 1},
                    CellCase{"large terminal: one pixel lights several dots", 400, 200, {{7, 3, 1}}, 4, 38,
                             0x02 | 0x04 | 0x10 | 0x20, 1}),
    [](const testing::TestParamInfo<CellCase>& param) {
        std::string name;
        // Googletest accepts only letters, digits and underscores in a parameter's name, so other
        // characters become underscores; two names that differ just in those would clash. The cast
        // is needed because isalnum is undefined for a negative char.
        for (const char* c = param.param.name; *c != '\0'; ++c)
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

// A cell's text is the character U+2800 plus its dot bits, three bytes in UTF-8, which fits the
// buffer of four. A cell without dots is a plain space instead of the empty braille character
// U+2800, and the row walks in the painter tests rely on that.
TEST(Cells, Text)
{
    std::array<char, 4> buffer;
    EXPECT_EQ(cellText({0, 0}, buffer), " ");
    EXPECT_EQ(cellText({0x01, 1}, buffer), "\u2801");
    EXPECT_EQ(cellText({0xFF, 1}, buffer), "\u28FF");
    EXPECT_EQ(cellText({0x40, 1}, buffer), "\u2840");
}

// ---------------------------------------------------------------- painter

// Just enough of a terminal to replay what the painter writes: cursor
// positioning, cursor forward, the foreground and printable characters.
class ScreenModel {
public:
    ScreenModel(int columns, int rows)
        : columns_(columns), rows_(rows), text_(static_cast<std::size_t>(columns * rows), " "),
          colour_(static_cast<std::size_t>(columns * rows))
    {
    }

    // Splits the bytes into control sequences, which go to control(), and characters, which go to
    // print(). Model state carries over between calls, so a paint may build on the cursor and
    // colour the last one left. A failed ASSERT leaves just the function it stands in, and it
    // needs that function to return void.
    void feed(std::string_view bytes)
    {
        std::size_t i = 0;
        while (i < bytes.size()) {
            const unsigned char b = static_cast<unsigned char>(bytes[i]);
            if (b == 0x1B) {
                ASSERT_LT(i + 1, bytes.size());
                ASSERT_EQ(bytes[i + 1], '[') << "only CSI sequences are written";
                // The search for the final byte starts past the '[', because '[' is 0x5B and would
                // itself pass as a byte from 0x40 to 0x7E.
                std::size_t end = i + 2;
                while (end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7E))
                    ++end;
                ASSERT_LT(end, bytes.size());
                control(bytes.substr(i + 2, end - i - 2), bytes[end]);
                i = end + 1;
            } else {
                // The lead byte gives the length of a UTF-8 character: a braille character starts
                // with 0xE2 and so takes 3 bytes, and a space takes 1. Taken byte by byte, one
                // character would fill three cells.
                const std::size_t length = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
                print(bytes.substr(i, length));
                i += length;
            }
        }
    }

    std::string row(int r) const
    {
        std::string line;
        for (int c = 0; c < columns_; ++c)
            line += text_[static_cast<std::size_t>(r * columns_ + c)];
        return line;
    }
    const std::string& colourAt(int column, int row) const { return colour_[static_cast<std::size_t>(row * columns_ + column)]; }
    int printed() const { return printed_; }

private:
    void control(std::string_view parameters, char final)
    {
        if (!parameters.empty() && parameters[0] == '?')
            return;  // modes: synchronized output
        // A missing parameter counts as 1, as in a bare cursor forward. With several parameters
        // stoi stops at the first semicolon, which does no harm because 'H' and 'm' read the text
        // themselves.
        const int n = parameters.empty() ? 1 : std::stoi(std::string(parameters));
        switch (final) {
        case 'H': {
            const auto semicolon = parameters.find(';');
            // Positions in the sequence count from 1 and the model's from 0: "10;19" becomes row
            // 9, column 18. Both numbers have to be there.
            row_ = std::stoi(std::string(parameters.substr(0, semicolon))) - 1;
            column_ = std::stoi(std::string(parameters.substr(semicolon + 1))) - 1;
            break;
        }
        // Cursor forward stops at the last column and does not wrap, unlike printing.
        case 'C': column_ = std::min(column_ + n, columns_ - 1); break;
        // The colour is kept as the parameter text, so "103" is what colourAt() later gives; "0"
        // goes back to the default, held as an empty string.
        case 'm': foreground_ = std::string(parameters) == "0" ? "" : std::string(parameters); break;
        default: FAIL() << "unexpected sequence " << final;
        }
    }

    void print(std::string_view character)
    {
        // After a character in the last column, column_ equals columns_ and the cursor stays on
        // that row until another character arrives. Wrapping at once would put a following cursor
        // movement on the wrong row. The bottom row does not scroll; it is written over.
        if (column_ >= columns_) {  // the wrap waits for the next character
            column_ = 0;
            row_ = std::min(row_ + 1, rows_ - 1);
        }
        ASSERT_GE(row_, 0);
        text_[static_cast<std::size_t>(row_ * columns_ + column_)] = std::string(character);
        colour_[static_cast<std::size_t>(row_ * columns_ + column_)] = foreground_;
        ++column_;
        // Blanks count as well, so this is the number of cells written, which the tests compare
        // with the number of cells changed.
        ++printed_;
    }

    int columns_, rows_;
    int row_ = 0, column_ = 0;
    std::string foreground_;
    std::vector<std::string> text_;
    std::vector<std::string> colour_;
    int printed_ = 0;
};

// Made-up colours: number i becomes the single parameter 100 + i, so the model's colour text tells
// which of the 16 was used, whatever the real palette holds.
std::array<std::string, 16> testColours()
{
    std::array<std::string, 16> colours;
    for (int i = 0; i < 16; ++i)
        colours[static_cast<std::size_t>(i)] = "\x1b[" + std::to_string(100 + i) + "m";
    return colours;
}

// The rows a fresh rendering of the screen gives.
std::vector<std::string> expectedRows(const GraphicsScreen& screen, int columns, int rows)
{
    // Goes straight through renderCells and cellText, without the painter, so comparing the model
    // with these rows tests what the painter chooses to write and where.
    const BrailleLayout layout = layoutFor(columns, rows);
    std::vector<BrailleCell> cells(static_cast<std::size_t>(columns * rows));
    renderCells(layout, screen.pixels(), screen.litBox(), cells);
    std::vector<std::string> lines;
    std::array<char, 4> buffer;
    for (int r = 0; r < rows; ++r) {
        std::string line;
        // Each text is appended before the next call uses the same buffer again.
        for (int c = 0; c < columns; ++c)
            line += cellText(cells[static_cast<std::size_t>(r * columns + c)], buffer);
        lines.push_back(line);
    }
    return lines;
}

class Painter : public testing::Test {
protected:
    static constexpr int columns = 40, rows = 12;
    // The painter needs its size before the first paint, and the model has to have the same one,
    // or positions and wraps would not agree.
    Painter() : painter(testColours()), model(columns, rows) { painter.resize(columns, rows); }

    // Clears first, so the lines given are the whole frame; an empty list makes a blank one.
    void frame(std::vector<std::array<float, 4>> lines, int colour)
    {
        screen->clearGraphics();
        for (const auto& l : lines)
            screen->drawLine(l[0], l[1], l[2], l[3], static_cast<std::int16_t>(colour));
    }

    // Feeds the model whatever the painter wrote, so the two stay in step only if every paint in a
    // test goes through here. The view returned owns no bytes.
    std::string_view paint(bool everyCell = false)
    {
        const std::string_view bytes = painter.paint(screen->pixels(), screen->litBox(), everyCell);
        model.feed(bytes);
        return bytes;
    }

    void expectModelShowsScreen()
    {
        const auto expected = expectedRows(*screen, columns, rows);
        for (int r = 0; r < rows; ++r)
            EXPECT_EQ(model.row(r), expected[static_cast<std::size_t>(r)]) << "row " << r;
    }

    std::unique_ptr<GraphicsScreen> screen = std::make_unique<GraphicsScreen>(true);
    BraillePainter painter;
    ScreenModel model;
};

// Frame after frame, writing only what changed keeps the terminal showing
// exactly each frame, in the frame's colour.
TEST_F(Painter, ChangesBringTheTerminalToEachFrame)
{
    // Writes every cell once, giving the painter and the model a common starting point for the
    // changes that follow.
    paint(true);
    // The frames go from one line to two, then to a line whose ends lie off the surface, a blank
    // screen, the border and a tiny mark, so cells have to be lit, recoloured and blanked again.
    const std::vector<std::pair<std::vector<std::array<float, 4>>, int>> frames = {
        {{{10, 10, 600, 390}}, 3},
        {{{320, 200, 330, 210}, {0, 399, 639, 0}}, 12},
        {{{-500, -500, 2000, 100}}, 8},
        {{}, 1},
        {{{0, 0, 639, 0}, {639, 0, 639, 399}, {639, 399, 0, 399}, {0, 399, 0, 0}}, 15},
        {{{100, 100, 101, 101}}, 2},
    };
    for (const auto& [lines, colour] : frames) {
        frame(lines, colour);
        paint();
        expectModelShowsScreen();
        // Every lit cell in the frame's colour.
        const auto expected = expectedRows(*screen, columns, rows);
        for (int r = 0; r < rows; ++r) {
            int column = 0;
            // `i` walks bytes and `column` walks cells: a lit cell is 3 bytes of UTF-8 and a blank
            // one is 1. Stepping both alike would read colours from the wrong cells.
            for (std::size_t i = 0; i < expected[static_cast<std::size_t>(r)].size(); ++column) {
                const bool lit = expected[static_cast<std::size_t>(r)][i] != ' ';
                if (lit) {
                    EXPECT_EQ(model.colourAt(column, r), std::to_string(100 + colour)) << column << "," << r;
                }
                i += lit ? 3 : 1;
            }
        }
    }
}

TEST_F(Painter, WritesNothingWhenNothingChanged)
{
    EXPECT_FALSE(paint(true).empty());
    // Empty means no bytes at all, not even the sequences that open and close an update.
    EXPECT_TRUE(paint().empty()) << "blank after blank";
    frame({{5, 5, 300, 300}}, 4);
    EXPECT_FALSE(paint().empty());
    // The surface was cleared and drawn anew in between, so what counts is the cells that result
    // and not whether drawing took place.
    frame({{5, 5, 300, 300}}, 4);
    EXPECT_TRUE(paint().empty()) << "the same frame drawn again";
}

TEST_F(Painter, WritesOnlyTheChangedCellsInOneBracket)
{
    paint(true);
    frame({{0, 0, 639, 0}}, 2);
    paint();
    const int before = model.printed();
    int lineCells = 0;
    const auto lineRows = expectedRows(*screen, columns, rows);
    // Counts lit cells by the lead byte 0xE2, which occurs once in a braille character, as the
    // bytes after it lie between 0x80 and 0xBF.
    for (char c : lineRows[0])
        lineCells += static_cast<unsigned char>(c) == 0xE2 ? 1 : 0;
    // Makes sure the line lights more than half of the row, so that the count of blanked cells
    // below means something.
    ASSERT_GT(lineCells, columns / 2);

    // Pixel 320,300 lies well below the line's row, so it changes a cell of its own and the count
    // has to rise by exactly 1.
    frame({{0, 0, 639, 0}, {320, 300, 320, 300}}, 2);  // one more dot
    // Copied because the view owns nothing and the painter runs again further down.
    const std::string bytes(paint());
    EXPECT_EQ(model.printed() - before, 1);
    // These two sequences switch synchronized output on and off, which lets a terminal show the
    // update in one go.
    EXPECT_TRUE(bytes.starts_with("\x1b[?2026h"));
    EXPECT_TRUE(bytes.ends_with("\x1b[?2026l"));
    EXPECT_EQ(bytes.find("\x1b[102m"), std::string::npos) << "the colour is already set";

    frame({{320, 300, 320, 300}}, 2);  // the line goes: every one of its cells is blanked
    paint();
    // `before` was taken ahead of the dot, hence its 1 in the sum. The dot stays in this frame and
    // must not be written a second time.
    EXPECT_EQ(model.printed() - before, 1 + lineCells);
    expectModelShowsScreen();
}

TEST_F(Painter, EveryCellWritesTheWholeTerminal)
{
    frame({{0, 0, 100, 100}}, 5);
    paint(true);
    // All 40 * 12 = 480 cells are written, blank ones included, though the drawing touches just a
    // corner.
    EXPECT_EQ(model.printed(), columns * rows);
    expectModelShowsScreen();
}

TEST(PainterResize, TakesTheNewSize)
{
    auto screen = std::make_unique<GraphicsScreen>(true);
    screen->drawLine(0, 0, 639, 399, 7);
    BraillePainter painter(testColours());
    painter.resize(80, 25);
    painter.paint(screen->pixels(), screen->litBox(), true);
    // The sizes go down to a single cell and then up to 300x90, so whatever was kept for the size
    // before must neither limit nor misplace the next picture. Each size gets a new model, with
    // its cursor at the top left and no text.
    for (auto [c, r] : {std::pair{1, 1}, std::pair{7, 3}, std::pair{300, 90}}) {
        painter.resize(c, r);
        ScreenModel model(c, r);
        model.feed(painter.paint(screen->pixels(), screen->litBox(), true));
        const auto expected = expectedRows(*screen, c, r);
        for (int row = 0; row < r; ++row)
            EXPECT_EQ(model.row(row), expected[static_cast<std::size_t>(row)]) << c << "x" << r << " row " << row;
    }
}

// ---------------------------------------------------------------- colours

TEST(Colours, DepthFromTheTerminal)
{
    struct Case {
        int colours;
        const char* colorterm;
        ColourDepth depth;
        bool sixteen;
    };
    // A count between two depths takes the lower one, so 88 colours is treated as sixteen, and -1
    // or 2 gives none. "truecolor" and "24bit" win over the count, even over 8; another value such
    // as "yes" leaves the count to decide.
    for (const Case& c : {Case{-1, nullptr, ColourDepth::none, false}, Case{2, nullptr, ColourDepth::none, false},
                          Case{8, nullptr, ColourDepth::eight, false}, Case{16, nullptr, ColourDepth::sixteen, true},
                          Case{88, nullptr, ColourDepth::sixteen, true}, Case{256, nullptr, ColourDepth::palette256, true},
                          Case{256, "truecolor", ColourDepth::truecolor, true},
                          Case{8, "24bit", ColourDepth::truecolor, true}, Case{256, "yes", ColourDepth::palette256, true}}) {
        EXPECT_EQ(colourDepthFor(c.colours, c.colorterm), c.depth) << c.colours;
        // A first argument of 0 follows the depth found, while 16 and 8 decide the mode whatever
        // the depth.
        EXPECT_EQ(sixteenColourModeFor(0, c.depth), c.sixteen) << c.colours;
        EXPECT_TRUE(sixteenColourModeFor(16, c.depth));
        EXPECT_FALSE(sixteenColourModeFor(8, c.depth));
    }
}

// NO_COLOR set to anything draws in the terminal's default colour; set to
// nothing it is as if unset.
TEST(Colours, NoColorDrawsInTheDefaultColour)
{
    struct Case {
        const char* noColor;
        ColourDepth depth;
    };
    // The value is not read as a yes or no: "0" turns colour off just as "1" does.
    for (const Case& c : {Case{nullptr, ColourDepth::truecolor}, Case{"", ColourDepth::truecolor},
                          Case{"1", ColourDepth::none}, Case{"0", ColourDepth::none}, Case{"yes", ColourDepth::none}})
        EXPECT_EQ(pictureDepthFor(ColourDepth::truecolor, c.noColor), c.depth) << (c.noColor ? c.noColor : "unset");
    for (const std::string& sequence : paletteSequences(pictureDepthFor(ColourDepth::palette256, "1")))
        EXPECT_EQ(sequence, "");
}

TEST(Colours, EachPaletteColourHasItsSequence)
{
    struct Case {
        int number;
        // The expected foreground codes with and without the bright colours, and the entry of the
        // 256-colour table. Without the bright ones 94 becomes 34, but the dark grey of number 8
        // becomes 37, the same as white, and not 30.
        int ansi16, ansi8, xterm256;
        const char* truecolor;
    };
    // Full intensities are the bright ANSI colours, the 10s the normal ones;
    // the 256-colour entries are the nearest of the cube and the grey ramp.
    for (const Case& c : {Case{1, 94, 34, 21, "0;0;255"},   Case{2, 92, 32, 46, "0;255;0"},
                          Case{3, 96, 36, 51, "0;255;255"}, Case{4, 91, 31, 196, "255;0;0"},
                          Case{5, 95, 35, 201, "255;0;255"}, Case{6, 93, 33, 226, "255;255;0"},
                          Case{7, 97, 37, 231, "255;255;255"}, Case{8, 90, 37, 243, "119;119;119"},
                          Case{9, 34, 34, 19, "0;0;170"},    Case{10, 32, 32, 34, "0;170;0"},
                          Case{11, 36, 36, 37, "0;170;170"}, Case{12, 31, 31, 124, "170;0;0"},
                          Case{13, 35, 35, 127, "170;0;170"}, Case{14, 33, 33, 142, "170;170;0"},
                          Case{15, 37, 37, 248, "170;170;170"}}) {
        const Rgb8 colour = rgbPalette[static_cast<std::size_t>(c.number)];
        EXPECT_EQ(ansiForeground(colour, true), c.ansi16) << c.number;
        EXPECT_EQ(ansiForeground(colour, false), c.ansi8) << c.number;
        EXPECT_EQ(nearestXterm256(colour), c.xterm256) << c.number;
        EXPECT_EQ(foregroundSequence(colour, ColourDepth::truecolor), std::string("\x1b[38;2;") + c.truecolor + "m");
        EXPECT_EQ(foregroundSequence(colour, ColourDepth::palette256), "\x1b[38;5;" + std::to_string(c.xterm256) + "m");
        EXPECT_EQ(foregroundSequence(colour, ColourDepth::sixteen), "\x1b[" + std::to_string(c.ansi16) + "m");
        EXPECT_EQ(foregroundSequence(colour, ColourDepth::eight), "\x1b[" + std::to_string(c.ansi8) + "m");
        EXPECT_EQ(foregroundSequence(colour, ColourDepth::none), "");
    }
}

}  // namespace
