#include "system/quoting.hpp"

#include <cstdint>
#include <cstdio>

#include "figure/utf8.hpp"

namespace flyby {

std::string quoted(std::string_view value)
{
    std::string text = "'";
    for (std::size_t at = 0; at < value.size();) {
        const auto byte = static_cast<std::uint8_t>(value[at]);
        const utf8::Decoded d = utf8::decode(value, at);
        if (byte >= 0x80 && d.valid) {
            text.append(value.substr(at, d.length));  // a whole character
            at += d.length;
            continue;
        }
        switch (byte) {
        case '\n': text += "\\n"; break;
        case '\t': text += "\\t"; break;
        case '\r': text += "\\r"; break;
        case '\\': text += "\\\\"; break;
        case '\'': text += "\\'"; break;
        default:
            if (byte < 0x20 || byte >= 0x7F) {
                char escaped[5];
                std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
                text += escaped;
            } else {
                text += static_cast<char>(byte);
            }
        }
        ++at;
    }
    return text + "'";
}

}  // namespace flyby
