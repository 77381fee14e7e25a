// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#pragma once
// The one rule for showing text from outside (a setting, an option, a file
// name, TERM, a library's message) in a one-line message: control bytes
// (C0, DEL, and the C1 controls U+0080..U+009F, alone or written as UTF-8)
// and bytes that do not form UTF-8 are shown escaped, so no message can
// break its line, move the cursor or retitle the terminal, and it still
// shows what was given.

#include <string>
#include <string_view>

namespace flyby {

// 'value', with \n, \t, \r, \\, \' and \xNN escapes, and \u0080..\u009F
// for a C1 control written as UTF-8.
std::string quoted(std::string_view value);

// The text with its control bytes escaped as quoted() escapes them, its
// backslashes and quotes left as they are: for a message that already
// holds quoted values (they come through unchanged) or one a library made
// from what it was given. Every message a program prints goes through it.
std::string printable(std::string_view text);

}  // namespace flyby
