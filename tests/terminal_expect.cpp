// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
// Prints the braille picture a terminal of the given size should show for
// the first frame of a run: `terminal_expect COLUMNS ROWS HH:MM:SS COLOURS
// [TEXT...]`, one line a terminal row, trailing blanks left off.
//
// Worked out here from the frame alone, apart from the display's own code,
// so that a fault there shows: the widest 16:10 picture in whole dots that
// fits the cells' dots (two across, four down a cell), centred; source
// pixel x lands in dot x * dotsWide / 640 (likewise down), and a dot is lit
// when a pixel landing in it is; the dots of a cell make the character
// U+2800 plus the bits of Unicode's dot numbering. Only pictures no larger
// than the surface are worked out.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/start_up.hpp"
#include "platform/graphics_screen.hpp"
#include "system/settings.hpp"
#include "support/headless_run.hpp"

namespace {

// Unicode's braille dots 1 to 8 by place in the cell: 1, 2, 3 down the
// left, 4, 5, 6 down the right, then 7 (left) and 8 (right) below them.
// Dot n is bit n - 1 of the offset from U+2800.
constexpr int dotNumber[4][2] = {{1, 4}, {2, 5}, {3, 6}, {7, 8}};

std::string brailleCharacter(unsigned dots)
{
    if (dots == 0)
        return " ";
    const unsigned code = 0x2800u + dots;  // three bytes of UTF-8: 1110xxxx 10xxxxxx 10xxxxxx
    return {static_cast<char>(0xE0u | (code >> 12)), static_cast<char>(0x80u | ((code >> 6) & 0x3Fu)),
            static_cast<char>(0x80u | (code & 0x3Fu))};
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: terminal_expect COLUMNS ROWS HH:MM:SS COLOURS [TEXT...]\n");
        return 64;
    }
    const int columns = std::atoi(argv[1]);
    const int rows = std::atoi(argv[2]);
    const auto clock = flyby::parseClockText(argv[3]);
    const int colours = std::atoi(argv[4]);
    if (columns < 1 || rows < 1 || !clock || (colours != 8 && colours != 16)) {
        std::fprintf(stderr, "terminal_expect: bad arguments\n");
        return 64;
    }
    std::vector<std::string_view> words;
    for (int i = 5; i < argc; ++i)
        words.emplace_back(argv[i]);

    flyby::testing::HeadlessRun run(flyby::commandLineText(words), nullptr, colours == 16, *clock);
    run.frames(1);
    const auto pixels = run.screen().pixels();
    constexpr int width = flyby::screenWidth, height = flyby::screenHeight;

    const long dotsAcross = 2L * columns, dotsDown = 4L * rows;
    const long wide = std::max(1L, std::min(dotsAcross, dotsDown * width / height));
    const long high = std::max(1L, std::min(dotsDown, dotsAcross * height / width));
    if (wide > width || high > height) {
        std::fprintf(stderr, "terminal_expect: a picture larger than the surface is not worked out\n");
        return 64;
    }
    const long left = (dotsAcross - wide) / 2, top = (dotsDown - high) / 2;

    std::vector<unsigned> cells(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (pixels[static_cast<std::size_t>(y * width + x)] == 0)
                continue;
            const long dotX = left + x * wide / width, dotY = top + y * high / height;
            const int number = dotNumber[dotY % 4][dotX % 2];
            cells[static_cast<std::size_t>(dotY / 4 * columns + dotX / 2)] |= 1u << (number - 1);
        }

    for (int row = 0; row < rows; ++row) {
        std::string line;
        for (int column = 0; column < columns; ++column)
            line += brailleCharacter(cells[static_cast<std::size_t>(row * columns + column)]);
        line.erase(line.find_last_not_of(' ') + 1);
        std::printf("%s\n", line.c_str());
    }
    return 0;
}
