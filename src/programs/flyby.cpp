// flyby: the animation in a window or in the terminal, until a key.

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/run.hpp"
#include "app/start_up.hpp"
#include "platform/clock.hpp"
#include "platform/displays.hpp"
#include "platform/fd_byte_input.hpp"
#include "platform/graphics_screen.hpp"
#include "platform/pacer.hpp"
#include "platform/settings.hpp"

namespace {

constexpr int exitUsage = 64;        // EX_USAGE
constexpr int exitUnavailable = 69;  // EX_UNAVAILABLE

bool graphicalDisplayReachable()
{
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v != nullptr && *v != '\0';
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY");
}

flyby::OpenedDisplay openDisplay(const flyby::Settings& settings)
{
    using flyby::DisplayKind;
    switch (settings.display) {
    case DisplayKind::window: return flyby::openWindowDisplay(settings);
    case DisplayKind::terminal: return flyby::openTerminalDisplay(settings);
    case DisplayKind::automatic: break;
    }
    std::string why;
    if (graphicalDisplayReachable()) {
        try {
            return flyby::openWindowDisplay(settings);
        } catch (const flyby::DisplayUnavailable& e) {
            why = e.what();
        }
    } else {
        why = "no graphical display (DISPLAY, WAYLAND_DISPLAY) is set";
    }
    if (isatty(STDOUT_FILENO))
        return flyby::openTerminalDisplay(settings);
    throw flyby::DisplayUnavailable(why + ", and standard output is not a terminal");
}

}  // namespace

int main(int argc, char** argv)
{
    // A closed reader of the report must not kill the program before it has
    // put the device back.
    std::signal(SIGPIPE, SIG_IGN);

    flyby::Settings settings;
    try {
        settings = flyby::readSettings([](const char* name) { return std::getenv(name); });
    } catch (const flyby::UsageError& e) {
        std::fprintf(stderr, "flyby: %s\n", e.what());
        return exitUsage;
    }

    flyby::OpenedDisplay opened;
    try {
        opened = openDisplay(settings);
    } catch (const flyby::DisplayUnavailable& e) {
        std::fprintf(stderr,
                     "flyby: no display can be opened: %s; choose one with FLYBY_DISPLAY=window or "
                     "FLYBY_DISPLAY=terminal, or record headless with flyby-record\n",
                     e.what());
        return exitUnavailable;
    }

    auto screen = std::make_unique<flyby::GraphicsScreen>(opened.sixteenColourMode, opened.textRows);
    flyby::FdByteInput standardInput(STDIN_FILENO);
    flyby::Console console{*opened.display, opened.inputRedirected ? &standardInput : nullptr, opened.outputRedirected,
                           settings.passUs};
    flyby::SystemClock systemClock;
    std::unique_ptr<flyby::FixedClock> fixedClock;
    if (settings.clock)
        fixedClock = std::make_unique<flyby::FixedClock>(*settings.clock);
    flyby::Clock& clock = fixedClock ? static_cast<flyby::Clock&>(*fixedClock) : systemClock;

    flyby::Run run(flyby::commandLineText(argc, argv), console, *screen, clock);
    const int status = flyby::runPaced(*opened.display, [&run] { return run.step(); });
    opened.display.reset();  // puts the device back before the process ends
    return status;
}
