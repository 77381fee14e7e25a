#include "app/program.hpp"

#include <memory>

#include "app/start_up.hpp"
#include "platform/graphics_screen.hpp"
#include "platform/program_end.hpp"

namespace flyby {

namespace {

int runToTheEnd(std::string_view commandLine, Console& console, GraphicsScreen& screen, Clock& clock)
{
    auto animation = std::make_unique<Animation>();
    try {
        startUp(*animation, screen, console, commandLine, clock);
    } catch (const ProgramEnd& end) {
        return end.status;
    } catch (const RunTimeError& error) {
        try {
            return reportRunTimeError(console, screen, error);
        } catch (const ProgramEnd& end) {
            // The display went away during the prompt: still a failure.
            return end.status != 0 ? end.status : error.number();
        }
    }
}

}  // namespace

int runProgram(std::string_view commandLine, Console& console, GraphicsScreen& screen, Clock& clock)
{
    // The function-key row is off while the program runs; at the end it is
    // on again and the cursor shown, the text itself left as it is.
    screen.text().showFunctionKeyRow(false);
    const int status = runToTheEnd(commandLine, console, screen, clock);
    screen.text().showCursor(true);
    screen.text().showFunctionKeyRow(true);
    return status;
}

}  // namespace flyby
