#pragma once
// The whole program over a console: start-up, the frame loop, and the two
// ways it ends. Every display's main runs this.

#include <string_view>

namespace flyby {

class Clock;
class GraphicsScreen;
struct Console;

// Runs the animation until it ends and gives the exit status: 0 after a key
// or the end of redirected input, the error number after a run-time error,
// or what a display's ProgramEnd carries.
int runProgram(std::string_view commandLine, Console& console, GraphicsScreen& screen, Clock& clock);

}  // namespace flyby
