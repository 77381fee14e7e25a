// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
// The terminfo look-up: set up, read, and freed again at once, so nothing
// of curses stays behind.

#include "displays/terminal/terminfo_probe.hpp"

#include <curses.h>
#include <term.h>

#include <cstdlib>

#include "system/quoting.hpp"

namespace flyby::terminal {

TerminfoProbe probeTerminfo(int fd)
{
    TerminfoProbe probe;
    const char* type = std::getenv("TERM");
    if (type == nullptr || *type == '\0') {
        probe.why = "TERM is not set";
        return probe;
    }
    int error = 0;
    if (setupterm(nullptr, fd, &error) != OK) {
        probe.why = "the terminal type TERM=" + quoted(type) + " is not known to terminfo";
        return probe;
    }
    probe.known = true;
    probe.colours = tigetnum("colors");
    const char* move = tigetstr("cup");
    probe.cursorAddressing = move != nullptr && move != reinterpret_cast<const char*>(-1);
    if (!probe.cursorAddressing)
        probe.why = "the terminal TERM=" + quoted(type) + " cannot move its cursor";
    del_curterm(cur_term);
    return probe;
}

}  // namespace flyby::terminal
