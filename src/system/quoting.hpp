#pragma once
// A value from outside (a setting, an option, a file name) quoted for a
// one-line message: control bytes and bytes that do not form UTF-8 are
// shown escaped, so the message stays one line and shows what was given.

#include <string>
#include <string_view>

namespace flyby {

// 'value', with \n, \t, \r, \\, \' and \xNN escapes.
std::string quoted(std::string_view value);

}  // namespace flyby
