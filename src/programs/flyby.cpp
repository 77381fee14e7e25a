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
#include "platform/signals.hpp"
#include "platform/system_calls.hpp"

namespace {

constexpr int exitUsage = 64;        // EX_USAGE
constexpr int exitUnavailable = 69;  // EX_UNAVAILABLE

[[maybe_unused]] bool graphicalDisplayReachable(std::string& why)
{
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v != nullptr && *v != '\0';
    };
    if (set("DISPLAY") || set("WAYLAND_DISPLAY"))
        return true;
    why = "no graphical display (DISPLAY, WAYLAND_DISPLAY) is set";
    return false;
}

[[maybe_unused]] bool standardOutputIsATerminal(std::string& why)
{
    if (isatty(STDOUT_FILENO))
        return true;
    why = "standard output is not a terminal";
    return false;
}

// The interactive displays, in the order the automatic choice tries them:
// the first that is reachable and opens.
struct DisplayChoice {
    flyby::DisplayKind kind;
    bool (*reachable)(std::string& why);
    flyby::OpenedDisplay (*open)(const flyby::Settings& settings);
};

[[maybe_unused]] flyby::OpenedDisplay openOwnWindow(const flyby::Settings& settings)
{
    return flyby::openWindowDisplay(settings);
}

constexpr DisplayChoice displayChoices[] = {
#if FLYBY_HAVE_WINDOW
    {flyby::DisplayKind::window, graphicalDisplayReachable, openOwnWindow},
#endif
#if FLYBY_HAVE_TERMINAL
    {flyby::DisplayKind::terminal, standardOutputIsATerminal, flyby::openTerminalDisplay},
#endif
};

// Throws DisplayUnavailable, saying why each display could not be had.
flyby::OpenedDisplay openDisplay(const flyby::Settings& settings)
{
    std::string whyNot;
    for (const DisplayChoice& choice : displayChoices) {
        if (settings.display != flyby::DisplayKind::automatic) {
            if (choice.kind == settings.display)
                return choice.open(settings);
            continue;
        }
        std::string why;
        if (choice.reachable(why)) {
            try {
                return choice.open(settings);
            } catch (const flyby::DisplayUnavailable& e) {
                why = e.what();
            }
        }
        whyNot += (whyNot.empty() ? "" : ", and ") + why;
    }
    if (whyNot.empty())
        whyNot = "this build of flyby has no such display";
    throw flyby::DisplayUnavailable(whyNot);
}

}  // namespace

int main(int argc, char** argv)
{
    flyby::openClosedStandardStreams();
    // A closed reader of the report must not kill the program before it has
    // put the device back.
    std::signal(SIGPIPE, SIG_IGN);
    // A display server that stops answering must not hold a terminating
    // signal's end for longer than this.
    flyby::signals::endWithinAfterTermination(300);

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
