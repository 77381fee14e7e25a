// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
// What one answer to the probe says; the choice of picture from the
// answers.

#include "displays/terminal/terminal_answers.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <limits>
#include <system_error>

#include "displays/terminal/pixel_picture.hpp"

namespace flyby::terminal {

namespace {

// "a;b;c": the numbers, at most three (missing ones 0, too large ones the
// largest int, which no bound lets through).
std::array<int, 3> numbers(std::string_view text)
{
    // All three start at 0, and a field that holds no number leaves its 0 standing, since
    // from_chars writes nothing when it fails. "6;16;8" gives {6, 16, 8}.
    std::array<int, 3> values{};
    std::size_t index = 0;
    while (!text.empty() && index < values.size()) {
        // Without a further semicolon find gives npos, which min cuts to the text's length: the
        // last number runs to the end.
        const std::size_t end = std::min(text.find(';'), text.size());
        if (std::from_chars(text.data(), text.data() + end, values[index]).ec == std::errc::result_out_of_range)
            values[index] = std::numeric_limits<int>::max();
        // The semicolon goes too; the bound keeps the last field, which has none, from removing
        // more than is left.
        text.remove_prefix(std::min(end + 1, text.size()));
        ++index;
    }
    return values;
}

bool hasAttribute(std::string_view list, int wanted)
{
    while (!list.empty()) {
        const std::size_t end = std::min(list.find(';'), list.size());
        // Set afresh for each field, so an empty one stays -1 and cannot match. Whole numbers are
        // compared: in "62;4;22" the second field matches 4, while 14 or 42 would not.
        int value = -1;
        std::from_chars(list.data(), list.data() + end, value);
        if (value == wanted)
            return true;
        list.remove_prefix(std::min(end + 1, list.size()));
    }
    return false;
}

// A control sequence's answer: true when it is one (and taken in).
bool takeControlAnswer(std::string_view parameters, char final, TerminalAnswers& answers)
{
    // The '?' marks the device attributes' answer; a sequence ending in 'c' without it is refused
    // and goes to the keys.
    if (final == 'c' && !parameters.empty() && parameters.front() == '?') {
        answers.deviceAttributes = true;
        answers.sixel = hasAttribute(parameters.substr(1), 4);
        return true;
    }
    if (final != 't')
        return false;
    const std::array<int, 3> n = numbers(parameters);
    // Both reports give the height before the width: "6;16;8" is a cell 16 high and 8 wide.
    if (n[0] == 6) {
        answers.cellHeight = n[1];
        answers.cellWidth = n[2];
    } else if (n[0] == 4) {
        answers.windowHeight = n[1];
        answers.windowWidth = n[2];
    }
    // Other reports ending in 't' are taken in as well, unused, so that they don't turn up as
    // typed keys.
    return true;
}

}  // namespace

bool takeAnswer(std::string_view sequence, TerminalAnswers& answers)
{
    if (sequence.starts_with("\x1b_")) {
        // An application program command: kitty's answer, OK or a refusal.
        const std::string_view body = sequence.substr(2);
        if (body.starts_with("Gi=31;") && body.substr(6).starts_with("OK"))
            answers.kitty = true;
        return true;
    }
    if (!sequence.starts_with("\x1b[") || sequence.size() < 3)
        return false;
    // An answer's parameters are digits, ';' and the private marker: a
    // sequence with intermediate bytes is none.
    const std::string_view parameters = sequence.substr(2, sequence.size() - 3);
    if (std::any_of(parameters.begin(), parameters.end(), [](char c) { return c < '0' || c > '?'; }))
        return false;
    return takeControlAnswer(parameters, sequence.back(), answers);
}

TerminalSize sizeWithCells(TerminalSize cells, const TerminalAnswers& answers, int pixelsWide, int pixelsHigh)
{
    if (cells.columns > mostCellsASide || cells.rows > mostCellsASide) {
        cells.columns = std::min(cells.columns, mostCellsASide);
        cells.rows = std::min(cells.rows, mostCellsASide);
        cells.noPixels = true;
        return cells;
    }
    // Both sides must have been answered; one alone is ignored and the window's size is used.
    if (answers.cellWidth > 0 && answers.cellHeight > 0) {
        cells.cellWidth = answers.cellWidth;
        cells.cellHeight = answers.cellHeight;
    } else {
        // Each side falls back by itself to the terminal's own report when the answer gave none.
        const int wide = answers.windowWidth > 0 ? answers.windowWidth : pixelsWide;
        const int high = answers.windowHeight > 0 ? answers.windowHeight : pixelsHigh;
        if (wide <= 0 || high <= 0 || cells.columns <= 0 || cells.rows <= 0)
            return cells;  // not known: the cell size stays unknown
        // Fewer pixels than cells: a window of a few pixels.
        cells.noPixels = wide > mostPixelsASide || high > mostPixelsASide || wide < cells.columns || high < cells.rows;
        // Whole pixels only, the remainder dropped: 805 pixels over 80 columns make cells 10 wide.
        // The test above ensures at least 1.
        if (!cells.noPixels) {
            cells.cellWidth = wide / cells.columns;
            cells.cellHeight = high / cells.rows;
        }
    }
    // The screen the cells make, in a width that cannot overflow.
    if (static_cast<std::int64_t>(cells.columns) * cells.cellWidth > mostPixelsASide ||
        static_cast<std::int64_t>(cells.rows) * cells.cellHeight > mostPixelsASide) {
        // Answered cell sizes come here unchecked, up to the largest int that numbers() gives, so
        // this is the bound that stops them.
        cells.noPixels = true;
    }
    if (cells.noPixels)
        cells.cellWidth = cells.cellHeight = 0;
    return cells;
}

PictureMode choosePicture(TerminalGraphics setting, const TerminalAnswers& answers, bool multiplexer,
                          const TerminalSize& size)
{
    PictureMode wanted = PictureMode::braille;
    switch (setting) {
    case TerminalGraphics::braille: return PictureMode::braille;
    case TerminalGraphics::kitty: wanted = PictureMode::kitty; break;
    case TerminalGraphics::sixel: wanted = PictureMode::sixel; break;
    case TerminalGraphics::automatic:
        // Only the automatic setting gives way to a multiplexer; a forced kitty or sixel has
        // already left the switch.
        if (multiplexer)
            return PictureMode::braille;
        if (answers.kitty)
            wanted = PictureMode::kitty;
        else if (answers.sixel)
            wanted = PictureMode::sixel;
        break;
    }
    // Forced modes pass through here too: without a scale that fits, they end as braille.
    if (wanted == PictureMode::braille || pixelLayoutFor(size).scale == 0)
        return PictureMode::braille;
    return wanted;
}

bool insideMultiplexer(const char* tmux, const char* sty, const char* term)
{
    // A variable set to an empty string counts as not set.
    auto set = [](const char* value) { return value != nullptr && *value != '\0'; };
    if (set(tmux) || set(sty))
        return true;
    // A null TERM becomes an empty view, which matches neither prefix; "screen-256color" matches
    // the first.
    const std::string_view type = term != nullptr ? term : "";
    return type.starts_with("screen") || type.starts_with("tmux");
}

}  // namespace flyby::terminal
