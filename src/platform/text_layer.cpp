// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#include "platform/text_layer.hpp"

#include <algorithm>

#include "figure/utf8.hpp"

namespace flyby {

// Keeps a grid of character cells that is written like a console: UTF-8 text is decoded, placed at
// a cursor, wrapped and scrolled. A mask with one bit a row lets the blank tests skip unwritten
// rows, so whatever changes the cells must keep the mask in step.
bool isWideCharacter(char32_t c)
{
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) || (c >= 0x3041 && c <= 0x33FF) ||
           (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
           (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

TextLayer::TextLayer(int rows) : rows_(rows == 20 ? 20 : 25) { clearAll(); }

bool TextLayer::rowBlank(int row) const
{
    // A clear bit proves the row blank. A set bit does not prove the opposite, since spaces may
    // have overwritten the text, so the cells are still scanned.
    if ((writtenRows_ >> row & 1u) == 0)
        return true;
    for (int column = 0; column < columns; ++column)
        if (cell(row, column) != U' ')
            return false;
    return true;
}

bool TextLayer::blank() const
{
    for (int row = 0; row < rows_; ++row)
        if (!rowBlank(row))
            return false;
    return true;
}

// The cursor stays where it was; the next write goes on from there.
void TextLayer::clearAll()
{
    std::fill(cells_.begin(), cells_.end(), U' ');
    writtenRows_ = 0;
    ++revision_;
}

void TextLayer::clearRow(int row)
{
    std::fill_n(cells_.begin() + row * columns, columns, U' ');
    writtenRows_ &= ~(1u << row);
    ++revision_;
}

void TextLayer::newLine()
{
    cursorColumn_ = 0;
    if (++cursorRow_ < rows_)
        return;
    // Scroll the layer up by one row.
    std::copy(cells_.begin() + columns, cells_.begin() + rows_ * columns, cells_.begin());
    std::fill_n(cells_.begin() + (rows_ - 1) * columns, columns, U' ');
    writtenRows_ >>= 1;  // the top row's bit goes, the bottom row's is clear
    cursorRow_ = rows_ - 1;
}

void TextLayer::put(char32_t character, int width)
{
    // Wrapping waits for the next character: a full row leaves the cursor at `columns`, so a
    // newline then moves down one row, not two. A wide character with one column left wraps whole.
    if (cursorColumn_ + width > columns)
        newLine();
    auto at = static_cast<std::size_t>(cursorRow_ * columns + cursorColumn_);
    cells_[at] = character;
    if (character != U' ')
        writtenRows_ |= 1u << cursorRow_;
    if (width == 2)
        cells_[at + 1] = continuationCell;
    cursorColumn_ += width;
}

void TextLayer::write(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const utf8::Decoded decoded = utf8::decode(text, i);
        if (decoded.truncated)
            break;  // a character cut off by the end is not shown
        const char32_t c = decoded.character;
        i += decoded.length;

        if (c == U'\n')
            newLine();
        else if (c == U'\r')
            cursorColumn_ = 0;
        else if (c >= 0x20)
            put(c, isWideCharacter(c) ? 2 : 1);
    }
    // Counted once a call, since put and newLine leave the revision alone.
    ++revision_;
}

}  // namespace flyby
