// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
// The braille layout, the cells lit from the pixels, and the painter that
// writes only what changed into a buffer sized once per terminal size.

#include "displays/terminal/braille_picture.hpp"

#include <algorithm>
#include <cstring>

#include "figure/utf8.hpp"

namespace flyby::terminal {

namespace {

// The longest a cell can take: a cursor position, a 24-bit colour and a
// three-byte character.
constexpr std::size_t longestCellBytes = 48;
// The two synchronized-output brackets take 8 bytes each and the attribute reset 4, so a full
// frame needs 20 of these 64 bytes beside its cells.
constexpr std::size_t frameOverheadBytes = 64;

// The braille pattern with no dot; a cell's dot bits are added to it.
constexpr char32_t brailleBlank = 0x2800;

constexpr std::string_view beginSynchronized = "\x1b[?2026h";
constexpr std::string_view endSynchronized = "\x1b[?2026l";
constexpr std::string_view resetAttributes = "\x1b[0m";

// Source positions 0..count-1 spread over `dots` dots from `offset` on.
template <std::size_t N>
void spread(int dots, int offset, std::array<std::int32_t, N>& first, std::array<std::int32_t, N>& end)
{
    // 64-bit, so the products below cannot overflow for large dot counts.
    const std::int64_t count = static_cast<std::int64_t>(N);
    for (std::int64_t i = 0; i < count; ++i) {
        const auto from = static_cast<std::int32_t>(i * dots / count);
        const auto to = static_cast<std::int32_t>((i + 1) * dots / count);
        first[static_cast<std::size_t>(i)] = offset + from;
        // Each position gets at least one dot, so none vanishes when there are fewer dots than
        // positions: with 640 positions over 160 dots, positions 0 to 3 all get the run [0, 1).
        // With 1280 dots each position gets two.
        end[static_cast<std::size_t>(i)] = offset + std::max(from + 1, to);
    }
}

}  // namespace

BrailleLayout layoutFor(int columns, int rows)
{
    BrailleLayout layout;
    layout.columns = std::max(columns, 1);
    layout.rows = std::max(rows, 1);
    const std::int64_t dotsAcross = 2 * static_cast<std::int64_t>(layout.columns);
    const std::int64_t dotsDown = 4 * static_cast<std::int64_t>(layout.rows);
    std::int64_t wide = 0, high = 0;
    // Compares the two shapes by cross-multiplication, without rounding. For 80x24 cells the grid
    // is 160x96 dots: 160 * 400 = 64000 exceeds 96 * 640 = 61440, so the height limits the
    // picture, which becomes 153 dots wide and 96 high.
    if (dotsAcross * screenHeight <= dotsDown * screenWidth) {
        wide = dotsAcross;
        high = std::max<std::int64_t>(1, dotsAcross * screenHeight / screenWidth);
    } else {
        high = dotsDown;
        wide = std::max<std::int64_t>(1, dotsDown * screenWidth / screenHeight);
    }
    layout.dotsWide = static_cast<int>(wide);
    layout.dotsHigh = static_cast<int>(high);
    // Halving rounds down, so an odd dot left over goes to the right or the bottom: (160 - 153) /
    // 2 puts the picture 3 dots in.
    layout.dotLeft = static_cast<int>((dotsAcross - wide) / 2);
    layout.dotTop = static_cast<int>((dotsDown - high) / 2);
    spread(layout.dotsWide, layout.dotLeft, layout.columnFirstDot, layout.columnEndDot);
    spread(layout.dotsHigh, layout.dotTop, layout.rowFirstDot, layout.rowEndDot);
    return layout;
}

std::uint8_t brailleBit(int x, int y)
{
    // Dots 1-2-3 run down the left side, 4-5-6 down the right, 7 and 8 below.
    static constexpr std::uint8_t bits[2][4] = {{0x01, 0x02, 0x04, 0x40}, {0x08, 0x10, 0x20, 0x80}};
    // The masks let callers pass positions in the whole dot grid, since cells start at multiples
    // of 2 and 4. Dot (5, 6) lies in cell column 2, row 1, and gives bits[1][2], 0x20.
    return bits[x & 1][y & 3];
}

CellBox cellsCovering(const BrailleLayout& layout, const PixelBox& pixels)
{
    // The corners index the layout's tables, so the box is cut to the surface first.
    const PixelBox box = clippedToScreen(pixels);
    if (box.empty())
        return {};
    // The end dots are exclusive, hence the -1 before dividing. At 80x24 cells, source columns 0
    // to 639 cover dots 3 to 155, which is cell columns 1 to 77.
    return {layout.columnFirstDot[static_cast<std::size_t>(box.left)] / 2,
            layout.rowFirstDot[static_cast<std::size_t>(box.top)] / 4,
            (layout.columnEndDot[static_cast<std::size_t>(box.right)] - 1) / 2,
            (layout.rowEndDot[static_cast<std::size_t>(box.bottom)] - 1) / 4};
}

void renderCells(const BrailleLayout& layout, std::span<const std::uint8_t> pixels, const PixelBox& box,
                 std::span<BrailleCell> cells)
{
    const PixelBox cut = clippedToScreen(box);
    for (int y = cut.top; y <= cut.bottom; ++y) {
        const std::uint8_t* row = pixels.data() + static_cast<std::size_t>(y) * screenWidth;
        const int dotRowFirst = layout.rowFirstDot[static_cast<std::size_t>(y)];
        const int dotRowEnd = layout.rowEndDot[static_cast<std::size_t>(y)];
        for (int x = cut.left; x <= cut.right; ++x) {
            const std::uint8_t colour = row[x];
            if (colour == 0)
                continue;
            const int dotColumnFirst = layout.columnFirstDot[static_cast<std::size_t>(x)];
            const int dotColumnEnd = layout.columnEndDot[static_cast<std::size_t>(x)];
            for (int dy = dotRowFirst; dy < dotRowEnd; ++dy) {
                for (int dx = dotColumnFirst; dx < dotColumnEnd; ++dx) {
                    // Dots are counted over the whole terminal, so dividing by the cell's 4x2 dots
                    // finds the cell, margins included.
                    BrailleCell& cell = cells[static_cast<std::size_t>(dy / 4) * static_cast<std::size_t>(layout.columns) +
                                              static_cast<std::size_t>(dx / 2)];
                    // Several source pixels may fall on one dot or cell; OR and the maximum give
                    // the same result in whatever order they come.
                    cell.dots |= brailleBit(dx, dy);
                    cell.colour = std::max(cell.colour, colour);
                }
            }
        }
    }
}

// For a lit cell the view points into `buffer`, which must outlive it; a blank cell needs one byte
// instead of three.
std::string_view cellText(const BrailleCell& cell, std::array<char, 4>& buffer)
{
    if (cell.dots == 0)
        return " ";
    return {buffer.data(), utf8::encode(brailleBlank + cell.dots, buffer.data())};
}

BraillePainter::BraillePainter(const std::array<std::string, 16>& colourSequences) : colours_(colourSequences) {}

void BraillePainter::resize(int columns, int rows)
{
    layout_ = layoutFor(columns, rows);
    const std::size_t cells = static_cast<std::size_t>(layout_.columns) * static_cast<std::size_t>(layout_.rows);
    // Blank cells here are only a starting value, not what the terminal holds, which is why a full
    // paint has to follow.
    shown_.assign(cells, BrailleCell{});
    next_.assign(cells, BrailleCell{});
    // Sized for a frame in which each cell needs its own move and colour: 80x24 cells give 1920 *
    // 48 + 64 = 92224 bytes. A longer colour sequence would need a larger longestCellBytes.
    out_.resize(cells * longestCellBytes + frameOverheadBytes);
    drawnBox_ = {};
    cursorRow_ = cursorColumn_ = -1;
    colour_ = -1;
}

void BraillePainter::put(std::string_view text)
{
    if (used_ + text.size() > out_.size())
        return;  // cannot happen: resize() sized the buffer for every cell
    std::memcpy(out_.data() + used_, text.data(), text.size());
    used_ += text.size();
}

// Takes values of 0 and up. Digits come out lowest first and are then reversed: 205 is collected
// as 5, 0, 2. The loop runs at least once, so 0 still writes a digit.
void BraillePainter::putNumber(int value)
{
    char digits[12];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0 && count < 11);
    char text[12];
    for (int i = 0; i < count; ++i)
        text[i] = digits[count - 1 - i];
    put({text, static_cast<std::size_t>(count)});
}

void BraillePainter::moveTo(int row, int column)
{
    if (row == cursorRow_ && column == cursorColumn_)
        return;
    // A forward move within a known row needs fewer bytes than a full position: from column 10 to
    // 14 it is ESC [ 4 C. A distance of one is the default and needs no number.
    if (row == cursorRow_ && cursorColumn_ >= 0 && column > cursorColumn_) {
        put("\x1b[");
        if (column - cursorColumn_ > 1)
            putNumber(column - cursorColumn_);
        put("C");
    } else {
        // Backward moves, other rows and an unknown cursor take an absolute position, which the
        // terminal counts from 1.
        put("\x1b[");
        putNumber(row + 1);
        put(";");
        putNumber(column + 1);
        put("H");
    }
    cursorRow_ = row;
    cursorColumn_ = column;
}

void BraillePainter::putCell(int row, int column, const BrailleCell& cell)
{
    moveTo(row, column);
    // A space shows no foreground, so blank cells leave the colour alone and save a switch between
    // lit cells of the same colour.
    if (cell.dots != 0 && cell.colour != colour_) {
        put(colours_[cell.colour & 15]);
        colour_ = cell.colour;
    }
    std::array<char, 4> buffer;
    put(cellText(cell, buffer));
    // Past the last column the terminal waits to wrap: position unknown.
    if (++cursorColumn_ >= layout_.columns)
        cursorRow_ = cursorColumn_ = -1;
}

std::string_view BraillePainter::paint(std::span<const std::uint8_t> pixels, const PixelBox& lit, bool everyCell)
{
    used_ = 0;
    if (next_.empty())
        return {};
    const std::size_t columns = static_cast<std::size_t>(layout_.columns);
    auto at = [&](int row, int column) {
        return static_cast<std::size_t>(row) * columns + static_cast<std::size_t>(column);
    };
    // renderCells only adds dots, so the last frame's cells must be blanked first or they would
    // stay lit. An empty box has bottom -1 and the loop does not run.
    for (int row = drawnBox_.top; row <= drawnBox_.bottom; ++row)
        std::fill_n(next_.begin() + static_cast<std::ptrdiff_t>(at(row, drawnBox_.left)),
                    drawnBox_.right - drawnBox_.left + 1, BrailleCell{});
    const CellBox box = cellsCovering(layout_, lit);
    renderCells(layout_, pixels, lit, next_);

    // The region joins the old and new boxes, because cells lit last time and dark now must be
    // overwritten too. If nothing is lit now, the old box alone is visited, to erase it.
    CellBox region = box;
    if (everyCell) {
        region = {0, 0, layout_.columns - 1, layout_.rows - 1};
    } else if (region.empty()) {
        region = drawnBox_;
    } else if (!drawnBox_.empty()) {
        region = {std::min(box.left, drawnBox_.left), std::min(box.top, drawnBox_.top),
                  std::max(box.right, drawnBox_.right), std::max(box.bottom, drawnBox_.bottom)};
    }
    // Replaced only now, as the blanking and the region above need the last frame's box.
    drawnBox_ = box;

    put(beginSynchronized);
    if (everyCell) {
        // The reset also undoes any colour set before, so colour and cursor count as unknown and
        // the first cell written gets a full position.
        put(resetAttributes);
        colour_ = -1;
        cursorRow_ = cursorColumn_ = -1;
    }
    const std::size_t bodyStart = used_;
    for (int row = region.top; row <= region.bottom; ++row) {
        for (int column = region.left; column <= region.right; ++column) {
            const std::size_t i = at(row, column);
            if (!everyCell && next_[i] == shown_[i])
                continue;
            putCell(row, column, next_[i]);
            // Recorded as shown as soon as its bytes are made. If the caller does not send them
            // all, later paints will skip cells that differ, until one with `everyCell`.
            shown_[i] = next_[i];
        }
    }
    // No cell was written, so the opening bracket is dropped as well and the caller gets an empty
    // view.
    if (used_ == bodyStart && !everyCell) {
        used_ = 0;
        return {};
    }
    put(endSynchronized);
    return {out_.data(), used_};
}

}  // namespace flyby::terminal
