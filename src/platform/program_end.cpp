#include "platform/program_end.hpp"

#include <cstdio>

#include "platform/graphics_screen.hpp"

namespace flyby {

namespace {

// The old prompt's busy pause: 200 x 1000 countdown steps, a fifth of a
// second here, so a key struck with the error is not taken as the answer.
constexpr double promptPauseMicroseconds = 200.0 * 1000.0;

void writeConsole(Console& console, GraphicsScreen& screen, std::string_view text)
{
    screen.text().write(text);
    console.display.writeConsole(screen, text);
}

}  // namespace

void endProgram(int status) { throw ProgramEnd{status}; }

std::string runTimeErrorReportText(const RunTimeError& error)
{
    char address[10];
    std::snprintf(address, sizeof address, "%04X:%04X", static_cast<unsigned>(error.address() >> 16) & 0xFFFFu,
                  static_cast<unsigned>(error.address()) & 0xFFFFu);
    std::string text = "\n";
    text += error.what();
    text += "\nmodule=";
    text += moduleName;
    text += " at address ";
    text += address;
    text += "\n";
    return text;
}

int reportRunTimeError(Console& console, GraphicsScreen& screen, const RunTimeError& error)
{
    writeConsole(console, screen, runTimeErrorReportText(error));
    if (console.redirectedInput == nullptr && !console.outputRedirected) {
        writeConsole(console, screen, "\n何かキーを押してください");
        console.display.wait(promptPauseMicroseconds);
        KeyStroke stroke;
        while (console.display.pollKeyStroke(stroke)) {
        }
        console.display.waitKeyStroke(stroke);
        writeConsole(console, screen, "\n");
    }
    return error.number();
}

}  // namespace flyby
