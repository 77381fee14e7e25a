// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
// flyby: the animation in a window or in the terminal, until a key.

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "app/run.hpp"
#include "app/start_up.hpp"
#include "system/clock.hpp"
#include "displays/displays.hpp"
#include "system/fd_byte_input.hpp"
#include "system/quoting.hpp"
#include "platform/graphics_screen.hpp"
#include "platform/pacer.hpp"
#include "programs/version_text.hpp"
#include "system/settings.hpp"
#include "system/signals.hpp"
#include "system/system_calls.hpp"

namespace {

constexpr int exitUsage = 64;        // EX_USAGE
constexpr int exitUnavailable = 69;  // EX_UNAVAILABLE
constexpr int exitIoError = 74;      // EX_IOERR

// What `flyby --help` prints before the environment's table.
constexpr const char* usageText =
    "Usage: flyby [TEXT...]\n"
    "       flyby --help | --version\n"
    "\n"
    "A line figure spins and flies toward you, flight after flight, each at a\n"
    "new spot in a new colour, until you press a key: a port of a PC-9801\n"
    "animation. It opens a window when a graphical display is reachable, else\n"
    "it draws in the terminal.\n"
    "\n"
    "TEXT, its words joined with single spaces, is the old program's command\n"
    "line: a number slows each frame by that many idle passes, and a leading -\n"
    "reverses the spin (flyby 5000, flyby -, flyby -200). --help and --version\n"
    "are taken only as the only argument.\n"
    "\n"
    "Keys:\n"
    "  any key                        ends it; Shift, Ctrl, Alt, Caps Lock and\n"
    "                                 the like alone do not\n"
    "  Alt+Enter                      toggles full screen (window)\n"
    "\n";

// What it prints after the table.
constexpr const char* moreText =
    "  NO_COLOR=ANY                   any value but empty: the terminal's picture in\n"
    "                                 braille in its default colour, unless a pixel\n"
    "                                 picture is forced\n"
    "\n"
    "Exit status: 0 after a key or the window closed, a run-time error's own\n"
    "number, 64 for a bad setting, 69 when no display can be opened, 74 when\n"
    "this help or the version cannot be written, 128+N when ended by signal N\n"
    "(SIGTERM, SIGHUP, SIGQUIT).\n"
    "\n"
    "More in the manual page, man 6 flyby; recording headless: flyby-record.\n";

// `flyby --help` and `flyby --version`, each only as the only argument: any
// other text, `--HELP` and `-- help` included, is the animation's own.
bool printedHelpOrVersion(int argc, char** argv)
{
    if (argc != 2)
        return false;
    if (std::strcmp(argv[1], "--help") == 0) {
        std::printf("%s%s%s", usageText, flyby::settingsHelpText().c_str(), moreText);
        return true;
    }
    if (std::strcmp(argv[1], "--version") == 0) {
        std::fputs(flyby::versionText("flyby").c_str(), stdout);
        return true;
    }
    return false;
}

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
    // Before the settings are read: the help is for when they are wrong too.
    if (printedHelpOrVersion(argc, argv)) {
        if (std::fflush(stdout) == 0 && !std::ferror(stdout))
            return 0;
        std::fprintf(stderr, "flyby: cannot write to standard output: %s\n", std::strerror(errno));
        return exitIoError;
    }

    // A closed reader of the report must not kill the program before it has
    // put the device back.
    std::signal(SIGPIPE, SIG_IGN);
    // A display server that stops answering, or a terminal that takes no
    // more output, must not hold the end that SIGINT or a terminating signal
    // asks for: 300 ms, then the terminal's restore, ends within half a
    // second.
    flyby::signals::endWithinAfterSignal(300);

    flyby::Settings settings;
    try {
        settings = flyby::readSettings([](const char* name) { return std::getenv(name); });
    } catch (const flyby::UsageError& e) {
        std::fprintf(stderr, "flyby: %s\n", flyby::printable(e.what()).c_str());
        return exitUsage;
    }

    flyby::OpenedDisplay opened;
    try {
        opened = openDisplay(settings);
    } catch (const flyby::DisplayUnavailable& e) {
        std::fprintf(stderr,
                     "flyby: no display can be opened: %s; choose one with FLYBY_DISPLAY=window or "
                     "FLYBY_DISPLAY=terminal, or record headless with flyby-record\n",
                     flyby::printable(e.what()).c_str());
        return exitUnavailable;
    }

    auto screen = std::make_unique<flyby::GraphicsScreen>(opened.sixteenColourMode, opened.textRows);
    flyby::FdByteInput standardInput(STDIN_FILENO);
    flyby::Console console{*opened.display, opened.inputRedirected ? &standardInput : nullptr, opened.outputRedirected,
                           settings.passUs};
    flyby::ChosenClock clock(settings.clock);

    flyby::Run run(flyby::commandLineText(argc, argv), console, *screen, clock);
    const int status = flyby::runPaced(*opened.display, [&run] { return run.step(); });
    flyby::signals::endWithinAfterRun(status);
    opened.display.reset();  // puts the device back before the process ends
    return status;
}
