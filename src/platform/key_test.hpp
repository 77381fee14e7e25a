// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#pragma once
// The once-a-frame key test, the same for every display.

#include "platform/display.hpp"

namespace flyby {

// Whether a key stroke that counts was waiting; it is consumed, and so may
// be strokes that do not count. Never waits for a stroke to begin. With
// redirected standard input it reads one character instead and always
// answers yes: a character, like the end of that input, ends the program.
bool keyPressed(Console& console);

// Whether one stroke counts under the old keyboard's rules.
bool keyStrokeCounts(const KeyStroke& stroke);

}  // namespace flyby
