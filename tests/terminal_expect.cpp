// Prints the braille picture the terminal display shows for the first frame
// of a run: `terminal_expect COLUMNS ROWS HH:MM:SS COLOURS [TEXT...]`, one
// line a terminal row, trailing blanks left off.

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/start_up.hpp"
#include "platform/graphics_screen.hpp"
#include "system/settings.hpp"
#include "support/headless_run.hpp"
#include "displays/terminal/braille_picture.hpp"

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
    const flyby::GraphicsScreen* screen = &run.screen();

    const flyby::terminal::BrailleLayout layout = flyby::terminal::layoutFor(columns, rows);
    std::vector<flyby::terminal::BrailleCell> cells(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows));
    flyby::terminal::renderCells(layout, screen->pixels(), screen->litBox(), cells);
    for (int row = 0; row < rows; ++row) {
        std::string line;
        std::array<char, 4> buffer;
        for (int column = 0; column < columns; ++column)
            line += flyby::terminal::cellText(cells[static_cast<std::size_t>(row * columns + column)], buffer);
        line.erase(line.find_last_not_of(' ') + 1);
        std::printf("%s\n", line.c_str());
    }
    return 0;
}
