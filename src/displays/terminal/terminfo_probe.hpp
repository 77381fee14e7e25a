// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#pragma once
// What terminfo says about the terminal on a descriptor. Kept apart because
// <term.h> defines macros with everyday names. Reads only what the display
// needs (known, cursor addressing, colours); links libtinfo.

#include <string>

namespace flyby::terminal {

struct TerminfoProbe {
    bool known = false;          // TERM names a terminal terminfo describes
    bool cursorAddressing = false;
    int colours = -1;            // "colors", negative when absent
    std::string why;             // when not known
};

TerminfoProbe probeTerminfo(int fd);

}  // namespace flyby::terminal
