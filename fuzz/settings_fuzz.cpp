// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
// Any values of the FLYBY_* variables: the settings either come back within
// the bounds each variable has, or the run is refused with a one-line
// message that names a variable. Anything else is a crash.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "system/settings.hpp"

namespace {

void require(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "settings_fuzz: %s\n", what);
        std::abort();
    }
}

constexpr const char* names[] = {"FLYBY_DISPLAY",  "FLYBY_COLOURS", "FLYBY_SCALE", "FLYBY_FULLSCREEN",
                                 "FLYBY_FRAME_MS", "FLYBY_PASS_US", "FLYBY_CLOCK"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The bytes are the variables' values in order, split at NUL; a missing
    // one is unset.
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> values;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= bytes.size() && values.size() < std::size(names); ++i)
        if (i == bytes.size() || bytes[i] == '\0') {
            values.emplace_back(bytes.substr(start, i - start));
            start = i + 1;
        }
    const auto lookup = [&values](const char* name) -> const char* {
        for (std::size_t i = 0; i < values.size(); ++i)
            if (std::strcmp(name, names[i]) == 0)
                return values[i].c_str();
        return nullptr;
    };
    try {
        const flyby::Settings s = flyby::readSettings(lookup);
        require(s.colours == 0 || s.colours == 8 || s.colours == 16, "a colour mode other than 8 or 16");
        require(s.scale >= 0, "a negative scale");
        require(s.frameMs == 0 || (s.frameMs > 0 && s.frameMs <= 60000), "a frame time out of bounds");
        require(s.passUs >= 0 && s.passUs <= 1e6, "a pass time out of bounds");
        if (s.clock)
            require(s.clock->hours < 24 && s.clock->minutes < 60 && s.clock->seconds < 60 &&
                        s.clock->hundredths >= 0 && s.clock->hundredths < 100,
                    "a clock reading that is no time of day");
    } catch (const flyby::UsageError& e) {
        const std::string message = e.what();
        require(message.find('\n') == std::string::npos, "a message of more than one line");
        bool named = false;
        for (const char* name : names)
            named = named || message.find(name) != std::string::npos;
        require(named, "a message that names no variable");
    }
    return 0;
}
