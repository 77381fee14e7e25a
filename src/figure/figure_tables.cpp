// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#include "figure/figure_tables.hpp"

#include "figure/number_text.hpp"
#include "figure/numeric.hpp"
#include "figure/run_time_error.hpp"

namespace flyby {

// Turns stored text into the figure's point tables. A DataReader walks the lines item by item, and
// fillFigureTables draws x and y from it in turn. The reader's position is the only link between
// data and tables, so the 64 numbers here must match, in order, the 10 glyph, 11 left arc and 11
// right arc points.
const std::array<DataLine, 6> figureDataLines = {{
    {790, " 145,-15,175,-15,130,10,190,10"},
    {791, " 210,-10,260,-15,260,-15,240,-5,220,-25,230,15"},
    {1391, " -95,-38,-100,-34,-105,-28,-110,-20,-112,-10,-114,0"},
    {1392, " -112,10,-110,20,-105,28,-100,34,-95,38"},
    {1393, " -95,-38,-100,-34,-105,-28,-110,-20,-112,-10,-114,0"},
    {1394, " -112,10,-110,20,-105,28,-100,34,-95,38"},
}};

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

}  // namespace

bool DataReader::atEnd() const { return line_ >= lines_.size(); }

// Needs a line to be left, as it indexes lines_ without a check.
void DataReader::skipBlanks()
{
    const std::string_view text = lines_[line_].text;
    while (position_ < text.size() && isBlank(text[position_]))
        ++position_;
}

float DataReader::readNextDataValue()
{
    if (atEnd())
        raiseRunTimeError(errors::outOfData);
    skipBlanks();

    const std::string_view text = lines_[line_].text;
    // A line that ends in a comma leaves one empty item, which the scan reads as 0.
    const std::size_t comma = text.find(',', position_);
    const std::size_t itemEnd = comma == std::string_view::npos ? text.size() : comma;
    const std::string_view item = text.substr(position_, itemEnd - position_);

    const NumberTextResult number = scanNumberText(item);
    // The scan takes blanks inside a decimal number itself, so "1 2" reads as 12.
    for (std::size_t i = number.length; i < item.size(); ++i)
        if (item[i] != ' ' && item[i] != '\t')
            raiseRunTimeError(errors::syntax);
    const float value = num::narrow(number.value);

    if (comma == std::string_view::npos) {
        ++line_;
        position_ = 0;
    } else {
        position_ = comma + 1;
    }
    return value;
}

void fillFigureTables(FigureTables& tables, DataReader& reader)
{
    tables.barPoints = {{{-240, 0}, {-120, 0}, {240, 0}, {120, 0}, {-60, 105}, {60, 105}}};

    // The pair -95,-38 becomes (-285, -114) in the left arc and (285, -114) in the right.
    auto readPoint = [&reader](bool mirrored) {
        float x = reader.readNextDataValue();
        const float y = reader.readNextDataValue();
        if (mirrored)
            x = -x;  // mirrored before it is scaled
        return Point{num::mul(x, 3.0f), num::mul(y, 3.0f)};
    };
    // Nothing is read for entry 0; the first two data lines hold exactly these 20 numbers.
    for (std::size_t i = 1; i <= 10; ++i)
        tables.glyphPoints[i] = readPoint(false);
    for (std::size_t i = 0; i <= 10; ++i)
        tables.leftArcPoints[i] = readPoint(false);
    for (std::size_t i = 0; i <= 10; ++i)
        tables.rightArcPoints[i] = readPoint(true);
}

void fillFigureTables(FigureTables& tables)
{
    DataReader reader;
    fillFigureTables(tables, reader);
}

}  // namespace flyby
