// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#pragma once
// The console's text layer over the graphics: the cells the error report is
// written into, the cursor and the function-key row.

#include <array>
#include <cstdint>
#include <string_view>

namespace flyby {

// The text layer: 80 columns over 25 rows (20 on a 20-line console), the
// bottom row being the function-key row. A full-width character takes two
// cells: the first holds it, the second holds `continuationCell`.
class TextLayer {
public:
    static constexpr int columns = 80;
    static constexpr int maxRows = 25;
    static constexpr char32_t continuationCell = 0xFFFFFFFFu;

    explicit TextLayer(int rows = 25);

    int rows() const { return rows_; }
    int functionKeyRow() const { return rows_ - 1; }
    char32_t cell(int row, int column) const { return cells_[static_cast<std::size_t>(row * columns + column)]; }
    bool rowBlank(int row) const;
    bool blank() const;

    int cursorRow() const { return cursorRow_; }
    int cursorColumn() const { return cursorColumn_; }
    bool cursorShown() const { return cursorShown_; }
    bool functionKeyRowShown() const { return functionKeyRowShown_; }

    void clearAll();
    void clearRow(int row);
    void homeCursor() { cursorRow_ = 0; cursorColumn_ = 0; }
    void showCursor(bool shown) { cursorShown_ = shown; }
    void showFunctionKeyRow(bool shown) { functionKeyRowShown_ = shown; }

    // Console output at the cursor: UTF-8, '\n' starts the next row (the
    // layer scrolls at the bottom), a full-width character takes two cells
    // and wraps whole.
    void write(std::string_view text);

    // Bumped by every change, so a display can tell when to redraw.
    std::uint32_t revision() const { return revision_; }

private:
    void newLine();
    void put(char32_t character, int width);

    std::array<char32_t, columns * maxRows> cells_{};
    int rows_;
    int cursorRow_ = 0;
    int cursorColumn_ = 0;
    bool cursorShown_ = true;
    bool functionKeyRowShown_ = true;
    std::uint32_t revision_ = 0;
    // A bit for each row a character other than a space was put in since
    // it was last cleared: the others are blank without a look at their
    // cells, which the animation's frames leave so.
    std::uint32_t writtenRows_ = 0;
    static_assert(maxRows <= 32);
};

// Whether a character takes two cells of the text layer.
bool isWideCharacter(char32_t c);

}  // namespace flyby
