// Any command line: start-up either prepares the animation and its first
// frames run, or it stops with one of the run-time errors a command line can
// raise. A crash, a sanitizer report or another exception is a finding.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

#include "app/frame_loop.hpp"
#include "app/start_up.hpp"
#include "figure/run_time_error.hpp"
#include "platform/display.hpp"
#include "platform/graphics_screen.hpp"
#include "platform/host.hpp"
#include "platform/null_display.hpp"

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

    static auto screen = std::make_unique<flyby::GraphicsScreen>();
    auto animation = std::make_unique<flyby::Animation>();
    flyby::NullDisplay display;
    flyby::Console console{display};
    flyby::FixedClock clock({12, 34, 56, 0});
    try {
        flyby::prepareAnimation(*animation, *screen, commandLine, clock);
        for (int frame = 0; frame < 3; ++frame)
            flyby::runFrame(*animation, *screen, console);
    } catch (const flyby::RunTimeError& e) {
        const int n = e.number();
        if (n != flyby::errors::syntax && n != flyby::errors::overflow && n != flyby::errors::typeMismatch) {
            std::fprintf(stderr, "start_up_fuzz: unexpected run-time error %d\n", n);
            std::abort();
        }
    }
    return 0;
}
