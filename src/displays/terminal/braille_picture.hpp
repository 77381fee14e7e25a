// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#pragma once
// The 640x400 surface as Unicode braille in the terminal's cells (2x4 dots
// a cell), and the writer that brings the terminal from the cells it shows
// to the next frame's with as few bytes as it can. A cell shows one colour
// (its lit pixels' highest), so two colours in a cell show as one. No I/O:
// it makes the bytes and the display writes them; needs only the screen.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics_screen.hpp"
#include "displays/terminal/painter.hpp"

namespace flyby::terminal {

// The picture's place in a terminal of columns x rows cells: the largest
// area of dots that keeps the 16:10 shape, centred. Each source column and
// row covers a run of dots [first, end) in the terminal's dot grid; each dot
// is covered by exactly one source column (row), so a dot stands for a block
// of source pixels when the picture is smaller than the surface.
struct BrailleLayout {
    int columns = 0, rows = 0;
    int dotsWide = 0, dotsHigh = 0;  // the picture
    int dotLeft = 0, dotTop = 0;     // its offset in the terminal's dots
    std::array<std::int32_t, screenWidth> columnFirstDot{}, columnEndDot{};
    std::array<std::int32_t, screenHeight> rowFirstDot{}, rowEndDot{};
};

// columns and rows of at least 1.
BrailleLayout layoutFor(int columns, int rows);

struct BrailleCell {
    std::uint8_t dots = 0;    // braille dot bits, U+2800 + dots
    std::uint8_t colour = 0;  // the highest colour number among its lit pixels
    bool operator==(const BrailleCell&) const = default;
};

// A rectangle of cells, corners inclusive; empty when right < left.
struct CellBox {
    int left = 0, top = 0, right = -1, bottom = -1;
    bool empty() const { return right < left || bottom < top; }
};

// The braille bit of dot (x 0..1, y 0..3) of a cell.
std::uint8_t brailleBit(int x, int y);

// The cells that pixels of the box can touch.
CellBox cellsCovering(const BrailleLayout& layout, const PixelBox& pixels);

// Lights the cells for the lit pixels of the box (the rest of the surface
// must be black). `cells` holds columns x rows cells, row by row; cells are
// only added to, so they must be blank where the box lies.
void renderCells(const BrailleLayout& layout, std::span<const std::uint8_t> pixels, const PixelBox& box,
                 std::span<BrailleCell> cells);

// A cell's character as UTF-8: a space when no dot is set.
std::string_view cellText(const BrailleCell& cell, std::array<char, 4>& buffer);

// Keeps what the terminal shows and writes what changes. All memory is
// taken by resize(); paint() allocates nothing.
class BraillePainter final : public Painter {
public:
    // The escape sequences selecting the colours, by colour number (empty
    // strings for a terminal without colours).
    explicit BraillePainter(const std::array<std::string, 16>& colourSequences);

    // A new terminal size; the next paint must be a full one.
    void resize(int columns, int rows);
    void resize(const TerminalSize& size) override { resize(size.columns, size.rows); }
    const BrailleLayout& layout() const { return layout_; }

    // The bytes that turn the terminal's cells into the frame's: only the
    // changed cells, in a synchronized-output bracket; nothing at all when
    // nothing changed. With `everyCell` every cell is written, for a
    // terminal whose contents are unknown. The view lasts until the next call.
    std::string_view paint(std::span<const std::uint8_t> pixels, const PixelBox& lit, bool everyCell) override;

    // The cells the terminal shows, row by row.
    std::span<const BrailleCell> shownCells() const { return shown_; }

private:
    void put(std::string_view text);
    void putNumber(int value);
    void moveTo(int row, int column);
    void putCell(int row, int column, const BrailleCell& cell);

    std::array<std::string, 16> colours_;
    BrailleLayout layout_{};
    std::vector<BrailleCell> shown_, next_;
    CellBox drawnBox_{};  // where next_ may hold lit cells from the last frame
    std::vector<char> out_;
    std::size_t used_ = 0;
    int cursorRow_ = -1, cursorColumn_ = -1;  // -1: not known
    int colour_ = -1;                         // the foreground set, -1 when not known
};

}  // namespace flyby::terminal
