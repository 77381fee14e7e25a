// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#pragma once
// The figure: six constant bar end points and three tables read from stored
// data lines, scaled by 3 (the right arc mirrored).

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace flyby {

struct Point {
    float x = 0, y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct FigureTables {
    std::array<Point, 6> barPoints{};
    std::array<Point, 11> glyphPoints{};  // entry 0 is never set nor read
    std::array<Point, 11> leftArcPoints{};
    std::array<Point, 11> rightArcPoints{};
};

struct DataLine {
    std::uint16_t lineNumber;
    std::string_view text;
};

// The stored figure data, in reading order.
extern const std::array<DataLine, 6> figureDataLines;

// Reads the items of data lines one after another, like the old READ
// statement over its DATA lines.
class DataReader {
public:
    explicit DataReader(std::span<const DataLine> lines = figureDataLines) : lines_(lines) {}

    // The next item as a single. Raises error 4 when no item is left, 2 when
    // something other than blanks follows a number, 6 beyond the single range.
    float readNextDataValue();

    bool atEnd() const;

private:
    void skipBlanks();

    std::span<const DataLine> lines_;
    std::size_t line_ = 0;
    std::size_t position_ = 0;
};

// Sets the bar points and reads the glyph and arc tables from the reader.
void fillFigureTables(FigureTables& tables, DataReader& reader);
void fillFigureTables(FigureTables& tables);

}  // namespace flyby
