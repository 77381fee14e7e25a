// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
// flyby-saver: the animation as an xscreensaver hack, in the window it is
// given (or the root window, or one of its own), until it is told to end;
// with --outputs, in a full-screen window on each output of the desktop
// (a process of its own each) until the user's input ends it.

#include <sys/prctl.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/run.hpp"
#include "system/clock.hpp"
#include "displays/displays.hpp"
#include "platform/graphics_screen.hpp"
#include "platform/pacer.hpp"
#include "system/quoting.hpp"
#include "system/settings.hpp"
#include "system/signals.hpp"
#include "system/system_calls.hpp"
#include "programs/saver_options.hpp"
#include "programs/saver_outputs.hpp"
#include "programs/version_text.hpp"

namespace {

constexpr int exitUsage = 64;        // EX_USAGE
constexpr int exitUnavailable = 69;  // EX_UNAVAILABLE
// A screensaver is ended by signals as a matter of course: those are quiet,
// normal ends.
constexpr int endingSignals[] = {SIGTERM, SIGINT, SIGHUP};
// Whatever the display server does (stopped, gone), a signal ends the
// program within half a second.
constexpr int signalGraceMs = 300;

// The window to draw into: --window-id, else XSCREENSAVER_WINDOW, else the
// root window with --root, else one of its own. Throws UsageError.
flyby::WindowOptions windowFor(const flyby::saver::Options& options)
{
    flyby::WindowOptions window;
    window.program = "flyby-saver";
    window.readsKeys = false;
    window.isScreenSaver = true;
    if (options.outputIndex) {  // one output's window of --outputs
        window.fullscreenOn = *options.outputIndex;
        window.endsOnInput = true;
        return window;
    }
    std::optional<std::uint64_t> id = options.windowId;
    if (!id) {
        if (const char* named = std::getenv("XSCREENSAVER_WINDOW"); named != nullptr && *named != '\0') {
            id = flyby::saver::parseWindowId(named);
            if (!id)
                throw flyby::UsageError("XSCREENSAVER_WINDOW takes an X11 window id, not " + flyby::quoted(named));
        }
    }
    if (id) {
        window.target = flyby::WindowOptions::Target::given;
        window.windowId = *id;
    } else if (options.root) {
        window.target = flyby::WindowOptions::Target::root;
    }
    return window;
}

// The small frames-a-second line in the picture's top left corner.
class FpsLine {
public:
    void frameShown(flyby::GraphicsScreen& screen)
    {
        ++frames_;
        const auto now = std::chrono::steady_clock::now();
        const std::chrono::duration<double> span = now - since_;
        if (span.count() < 1.0)
            return;
        char line[32];
        std::snprintf(line, sizeof line, "FPS: %.1f", frames_ / span.count());
        flyby::TextLayer& text = screen.text();
        text.clearRow(0);
        text.homeCursor();
        text.write(line);
        frames_ = 0;
        since_ = now;
    }

private:
    long frames_ = 0;
    std::chrono::steady_clock::time_point since_ = std::chrono::steady_clock::now();
};

int quietly(int status)
{
    for (int number : endingSignals)
        if (status == 128 + number)
            return 0;
    return status;
}

int run(const flyby::saver::Options& options, const flyby::Settings& settings, flyby::OpenedDisplay& opened)
{
    auto screen = std::make_unique<flyby::GraphicsScreen>(opened.sixteenColourMode, opened.textRows);
    // No keyboard: SIGINT ends the run as the other signals do.
    flyby::Console console{*opened.display, nullptr, false, settings.passUs, 0};
    flyby::ChosenClock clock(settings.clock);

    flyby::Run animation(flyby::saver::commandLineText(options), console, *screen, clock);
    std::optional<FpsLine> fps;
    if (options.fps)
        fps.emplace();
    return flyby::runPaced(*opened.display, [&] {
        const flyby::Step next = animation.step();
        if (fps && next.frameShown)
            fps->frameShown(*screen);
        return next;
    });
}

// A process covering one output ends with the one that started it, even
// when that one is killed; false when that one has gone already.
bool followParent(long parentPid)
{
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    return getppid() == static_cast<pid_t>(parentPid);
}

}  // namespace

int main(int argc, char** argv)
{
    flyby::openClosedStandardStreams();
    std::signal(SIGPIPE, SIG_IGN);
    flyby::signals::install();

    flyby::saver::Options options;
    flyby::Settings settings;
    flyby::WindowOptions window;
    try {
        const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
        options = flyby::saver::parseOptions(arguments);
        if (options.help || options.version) {
            std::fputs((options.help ? flyby::saver::usageText() : flyby::versionText("flyby-saver")).c_str(), stdout);
            return 0;
        }
        settings = flyby::readSettings([](const char* name) { return std::getenv(name); },
                                       flyby::SettingsReader::saver);
        if (options.colours != 0)
            settings.colours = options.colours;
        if (options.outputs)
            return quietly(flyby::saver::runOnOutputs(options));
        window = windowFor(options);
    } catch (const flyby::UsageError& e) {
        std::fprintf(stderr, "flyby-saver: %s\nTry 'flyby-saver --help' for more information.\n",
                     flyby::printable(e.what()).c_str());
        return exitUsage;
    }

    // Here, after --outputs has gone its own way: that one waits for the
    // processes it started, which have deadlines of their own.
    flyby::signals::endWithinAfterSignal(signalGraceMs, 0);
    if (options.parentPid && !followParent(*options.parentPid))
        return 0;
    flyby::OpenedDisplay opened;
    try {
        opened = flyby::openWindowDisplay(settings, window);
    } catch (const flyby::DisplayUnavailable& e) {
        std::fprintf(stderr, "flyby-saver: no window can be drawn into: %s\n", flyby::printable(e.what()).c_str());
        return exitUnavailable;
    }
    const int status = run(options, settings, opened);
    opened.display.reset();
    return quietly(status);
}
