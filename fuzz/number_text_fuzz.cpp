// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
// Any text: the scan either gives a finite number and where it ended, or
// raises one of the run-time errors a number text can raise. Anything else
// (another exception, a sanitizer report, a broken property) is a crash.

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "figure/number_text.hpp"
#include "figure/run_time_error.hpp"

namespace {

void require(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "number_text_fuzz: %s\n", what);
        std::abort();
    }
}

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    flyby::NumberTextResult scanned;
    try {
        scanned = flyby::scanNumberText(text);
    } catch (const flyby::RunTimeError& e) {
        const int n = e.number();
        require(n == flyby::errors::syntax || n == flyby::errors::overflow || n == flyby::errors::typeMismatch,
                "unexpected run-time error number");
        return 0;
    }

    require(scanned.length <= size, "length beyond the text");
    require(std::isfinite(scanned.value), "value not finite");
    require(scanned.value == 0.0 ? !std::signbit(scanned.value) : std::fabs(scanned.value) >= DBL_MIN,
            "value is -0 or subnormal");
    require(sameBits(flyby::parseNumberText(text), scanned.value), "parse and scan differ");

    // The number is all in the bytes it took: read alone, they give the same
    // value and the same length, and no error.
    try {
        const auto alone = flyby::scanNumberText(text.substr(0, scanned.length));
        require(sameBits(alone.value, scanned.value), "the taken bytes read alone give another value");
        require(alone.length == scanned.length, "the taken bytes read alone end elsewhere");
    } catch (const flyby::RunTimeError&) {
        require(false, "the taken bytes read alone raise an error");
    }
    return 0;
}
