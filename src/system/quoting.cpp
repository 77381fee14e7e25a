// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#include "system/quoting.hpp"

#include <cstdint>
#include <cstdio>

#include "figure/utf8.hpp"

namespace flyby {

namespace {

// Appends the text, escaped; `quoting` escapes the backslash and the quote
// too, so that what is inside quotes reads back unambiguously.
void appendEscaped(std::string& out, std::string_view value, bool quoting)
{
    for (std::size_t at = 0; at < value.size();) {
        const auto byte = static_cast<std::uint8_t>(value[at]);
        const utf8::Decoded d = utf8::decode(value, at);
        if (byte >= 0x80 && d.valid) {
            if (d.character <= 0x9F) {  // a C1 control: CSI, OSC, NEL...
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04X", static_cast<unsigned>(d.character));
                out += escaped;
            } else {
                out.append(value.substr(at, d.length));  // a whole character
            }
            at += d.length;
            continue;
        }
        switch (byte) {
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        case '\\': out += quoting ? "\\\\" : "\\"; break;
        case '\'': out += quoting ? "\\'" : "'"; break;
        default:
            if (byte < 0x20 || byte >= 0x7F) {
                char escaped[5];
                std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
                out += escaped;
            } else {
                out += static_cast<char>(byte);
            }
        }
        ++at;
    }
}

}  // namespace

std::string quoted(std::string_view value)
{
    std::string text = "'";
    appendEscaped(text, value, true);
    return text + "'";
}

std::string printable(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    appendEscaped(out, text, false);
    return out;
}

}  // namespace flyby
