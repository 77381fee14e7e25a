// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
// Any command line: start-up either prepares the animation and its first
// frames run, or it stops with one of the run-time errors a command line can
// raise. A crash, a sanitizer report or another exception is a finding.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "app/start_up.hpp"
#include "figure/run_time_error.hpp"
#include "support/headless_run.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The bytes are the process arguments, split at NUL as argv would be.
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> arguments;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= bytes.size(); ++i)
        if (i == bytes.size() || bytes[i] == '\0') {
            arguments.push_back(bytes.substr(start, i - start));
            start = i + 1;
        }
    const std::string commandLine = flyby::commandLineText(arguments);

    flyby::testing::HeadlessRun run(commandLine);
    if (run.frames(3))
        return 0;
    // The run ended: only with a run-time error that a command line can raise.
    const int n = run.status();
    if (n != flyby::errors::syntax && n != flyby::errors::overflow && n != flyby::errors::typeMismatch) {
        std::fprintf(stderr, "start_up_fuzz: unexpected end with status %d\n", n);
        std::abort();
    }
    return 0;
}
