#pragma once
// The two ways the program ends. Neither returns: endProgram unwinds to the
// top level, which restores the device and exits with the status.

#include <cstdint>
#include <string>

#include "figure/run_time_error.hpp"
#include "platform/display.hpp"

namespace flyby {

class GraphicsScreen;

// Thrown to leave the frame loop; deliberately not a std::exception.
struct ProgramEnd {
    int status = 0;
};

[[noreturn]] void endProgram(int status = 0);

// The module name printed in the error report, eight characters.
inline constexpr const char* moduleName = "FLYBY   ";

// The report's first block: line break, message, line break, module line,
// line break.
std::string runTimeErrorReportText(const RunTimeError& error);

// Writes the report on the text layer and the console, prompts and waits
// for a key when neither input nor output is redirected, and gives the exit
// status: the error's number.
int reportRunTimeError(Console& console, GraphicsScreen& screen, const RunTimeError& error);

}  // namespace flyby
