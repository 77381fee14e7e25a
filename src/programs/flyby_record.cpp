// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
// flyby-record: the animation run headless for a number of frames, recorded
// as an animated GIF, PNG frames or a Y4M stream.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/start_up.hpp"
#include "displays/recorder/output_file.hpp"
#include "displays/recorder/png_writer.hpp"
#include "system/settings.hpp"
#include "system/quoting.hpp"
#include "system/signals.hpp"
#include "system/system_calls.hpp"
#include "programs/recording.hpp"
#include "programs/version_text.hpp"

namespace {

using flyby::recorder::exitUsage;

struct UsageFailure {
    std::string message;
};

// A whole number from `low` to `high`, digits only.
std::uint64_t wholeNumber(const std::string& option, const std::string& text, std::uint64_t low, std::uint64_t high)
{
    std::uint64_t value = 0;
    bool ok = !text.empty() && text.size() <= 19;
    for (char c : text) {
        if (c < '0' || c > '9') {
            ok = false;
            break;
        }
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (!ok || value < low || value > high)
        throw UsageFailure{option + " takes a whole number from " + std::to_string(low) + " to " +
                           std::to_string(high) + ", not " + flyby::quoted(text)};
    return value;
}

// The whole numbers --frames, --fps and --scale take: the help says them
// and the check holds to them.
struct WholeRange {
    std::uint64_t low, high;
    std::string text() const { return std::to_string(low) + " to " + std::to_string(high); }
};
constexpr WholeRange framesRange{1, 1'000'000'000'000ULL};
constexpr WholeRange fpsRange{1, 1000};
constexpr WholeRange scaleRange{1, 16};

// The options as they were written, before they are checked.
struct OptionTexts {
    std::string frames = "300", colours = "16", fps = "50", passUs = "20", scale = "1", clock = "12:34:56.00";
    std::string out = "flyby.gif", trace;
    bool traceGiven = false;
    std::vector<std::string> words;
};

void declareOptions(CLI::App& app, OptionTexts& t)
{
    app.set_help_flag("-h,--help", "Print this help and exit");
    // CLI11 ends the text with its own line break.
    std::string version = flyby::versionText("flyby-record");
    version.pop_back();
    app.set_version_flag("--version", version, "Print the version and exit");
    app.footer("flyby-record reads none of flyby's FLYBY_* environment variables: the options\n"
               "stand for them, so a recording does not depend on where it is made.\n"
               "\n"
               "More in the manual page, man 1 flyby-record.");
    app.add_option("--frames", t.frames, "Frames to record, " + framesRange.text() + " (default 300)")
        ->type_name("N");
    app.add_option("--out", t.out,
                   "Where the recording goes: .gif, .png (one numbered file per frame), .y4m, or - for Y4M "
                   "on standard output (default flyby.gif)")
        ->type_name("FILE");
    app.add_option("--colours", t.colours, "Colour mode, 16 or 8 (default 16)")->type_name("16|8");
    app.add_option("--fps", t.fps,
                   "Frames per second, " + fpsRange.text() + "; a frame stands for 1000/N ms (default 50)")
        ->type_name("N");
    app.add_option("--pass-us", t.passUs,
                   "What one idle pass stands for, in microseconds, 0 to 1000000 (default 20)")
        ->type_name("US");
    app.add_option("--scale", t.scale, "Enlarge the images N times, " + scaleRange.text() + " (default 1)")
        ->type_name("N");
    app.add_option("--clock", t.clock, "Time of day for the random seed, or now (default 12:34:56.00)")
        ->type_name("HH:MM:SS[.hh]");
    app.add_option("--trace", t.trace, "Write one JSON line per frame to FILE (- for standard output)")
        ->type_name("FILE");
    app.add_option("TEXT", t.words, "The animation's command line: delay count, a leading - reverses the spin");
    app.allow_extras(false);
}

// The numbers and the clock; throws UsageFailure.
void checkValues(const OptionTexts& t, flyby::recorder::RecordOptions& o)
{
    o.frames = wholeNumber("--frames", t.frames, framesRange.low, framesRange.high);
    if (t.colours != "16" && t.colours != "8")
        throw UsageFailure{"--colours takes 16 or 8, not " + flyby::quoted(t.colours)};
    o.sixteenColourMode = t.colours == "16";
    o.fps = static_cast<int>(wholeNumber("--fps", t.fps, fpsRange.low, fpsRange.high));
    // As FLYBY_PASS_US: a second a pass at most, which keeps the frames of
    // an ordinary delay count within what a GIF delay holds.
    const auto pass = flyby::parseDecimal(t.passUs);
    if (!pass || *pass > 1'000'000)
        throw UsageFailure{"--pass-us takes a number of microseconds from 0 to 1000000, not " +
                           flyby::quoted(t.passUs)};
    o.passMicroseconds = *pass;
    o.scale = static_cast<int>(wholeNumber("--scale", t.scale, scaleRange.low, scaleRange.high));
    if (t.clock == "now") {
        o.clock = std::nullopt;  // the real time of day
    } else {
        const auto reading = flyby::parseClockText(t.clock);
        if (!reading)
            throw UsageFailure{"--clock takes a time of day HH:MM:SS or HH:MM:SS.hh, or now, not " +
                               flyby::quoted(t.clock)};
        o.clock = *reading;
    }
}

// What a target names on the file system, its symbolic links followed: its
// device and inode, or, for a file that does not exist yet, its folder's
// and its own name. "-" is standard output.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    std::string name;
    bool known = false;
    bool regular = false;  // a regular file, or one still to be made
    bool operator==(const FileIdentity&) const = default;
};

FileIdentity identityOf(const std::string& path)
{
    struct stat info {};
    int linkError = 0;
    const std::string target = path == "-" ? path : flyby::recorder::followLinks(path, linkError);
    if (path == "-" ? ::fstat(STDOUT_FILENO, &info) == 0 : ::stat(target.c_str(), &info) == 0)
        return {info.st_dev, info.st_ino, {}, true, S_ISREG(info.st_mode)};
    const auto slash = target.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    if (::stat(folder.c_str(), &info) != 0)
        return {};
    return {info.st_dev, info.st_ino, slash == std::string::npos ? target : target.substr(slash + 1), true, true};
}

// Whether two targets are one file, which writing one would overwrite the
// other in. A device or a pipe takes both streams, as a shell's two
// redirections to it would.
bool sameFile(const std::string& a, const std::string& b)
{
    const FileIdentity first = identityOf(a);
    return first.known && first.regular && first == identityOf(b);
}

// Whether the trace would land on one of the PNG frames of the recording.
// Standard output counts when it is a frame file already there (`> s-0002.png`).
bool traceIsAFrame(const std::string& trace, const std::string& out, std::uint64_t frames)
{
    const FileIdentity where = identityOf(trace);
    if (!where.known || !where.regular)
        return false;
    const flyby::recorder::PngFrameNames frameNames = flyby::recorder::pngFrameNames(out);
    if (trace == "-") {
        std::error_code error;
        const std::filesystem::directory_iterator end;
        for (auto entry = std::filesystem::directory_iterator(
                 frameNames.directory.empty() ? "." : frameNames.directory, error);
             !error && entry != end; entry.increment(error))
            if (frameNames.isFrame(entry->path().filename().string(), frames) &&
                identityOf(entry->path().string()) == where)
                return true;
        return false;
    }
    int linkError = 0;
    const std::string target = flyby::recorder::followLinks(trace, linkError);
    const auto slash = target.find_last_of('/');
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    return frameNames.isFrame(name, frames) &&
           identityOf(frameNames.directory + name) == identityOf(target.substr(0, slash + 1) + name);
}

// Whether a target is a terminal, which binary video must not be written to.
bool isTerminal(const std::string& path)
{
    if (path == "-")
        return ::isatty(STDOUT_FILENO) != 0;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISCHR(info.st_mode))
        return false;
    const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    const bool terminal = fd >= 0 && ::isatty(fd) != 0;
    if (fd >= 0)
        ::close(fd);
    return terminal;
}

// Where the recording and the trace go; throws UsageFailure.
void checkOutputs(const OptionTexts& t, flyby::recorder::RecordOptions& o)
{
    if (t.out.empty())
        throw UsageFailure{"--out needs a file name"};
    const auto format = flyby::recorder::formatForTarget(t.out, flyby::recorder::writtenDirectly(t.out));
    if (!format)
        throw UsageFailure{"cannot tell the format of " + flyby::quoted(t.out) +
                           ": name it .gif, .png or .y4m, or - for Y4M on standard output"};
    o.out = t.out;
    o.format = *format;
    if (o.format == flyby::recorder::Format::y4m && isTerminal(t.out))
        throw UsageFailure{"will not write Y4M video to a terminal: redirect it, or name a file with --out"};
    if (t.trace.empty() && t.traceGiven)
        throw UsageFailure{"--trace needs a file name"};
    if (!t.trace.empty() && t.trace == "-" && t.out == "-")
        throw UsageFailure{"--trace and --out both name standard output: give one of them a file"};
    if (!t.trace.empty() && sameFile(t.trace, t.out))
        throw UsageFailure{"--trace and --out name the same file " + flyby::quoted(t.out)};
    if (!t.trace.empty() && o.format == flyby::recorder::Format::png && traceIsAFrame(t.trace, t.out, o.frames))
        throw UsageFailure{"--trace names one of the frames of " + flyby::quoted(t.out) + ": " +
                           (t.trace == "-" ? "standard output" : flyby::quoted(t.trace))};
    o.trace = t.trace;
}

// The help or the version on standard output, then the end: 0, or 74 when
// it could not be written.
[[noreturn]] void printAndExit(const std::string& text)
{
    if (std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0)
        std::exit(0);
    std::fprintf(stderr, "flyby-record: cannot write to standard output: %s\n", std::strerror(errno));
    std::exit(flyby::recorder::exitIoError);
}

flyby::recorder::RecordOptions readOptions(int argc, char** argv)
{
    CLI::App app("Runs flyby headless for a number of frames and records them.", "flyby-record");
    OptionTexts texts;
    declareOptions(app, texts);
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        printAndExit(app.help());
    } catch (const CLI::CallForVersion& e) {
        printAndExit(std::string(e.what()) + "\n");
    } catch (const CLI::ParseError& e) {
        throw UsageFailure{e.what()};
    }
    texts.traceGiven = app.count("--trace") > 0;

    flyby::recorder::RecordOptions options;
    checkValues(texts, options);
    checkOutputs(texts, options);
    std::vector<std::string_view> views(texts.words.begin(), texts.words.end());
    options.commandLine = flyby::commandLineText(views);
    options.progress = isatty(STDERR_FILENO) != 0;
    return options;
}

}  // namespace

int main(int argc, char** argv)
{
    flyby::openClosedStandardStreams();
    flyby::recorder::RecordOptions options;
    try {
        options = readOptions(argc, argv);
    } catch (const UsageFailure& failure) {
        std::fprintf(stderr, "flyby-record: %s\nTry 'flyby-record --help' for more information.\n",
                     flyby::printable(failure.message).c_str());
        return exitUsage;
    }

    flyby::signals::install();
    // A reader that goes away is handled where the write fails.
    std::signal(SIGPIPE, SIG_IGN);
    flyby::recorder::RecordOutcome outcome = flyby::recorder::record(options);
    // Its paths and a library's text, escaped as every message is.
    outcome.message = flyby::printable(outcome.message);
    if (outcome.error == EPIPE) {
        // The reader is gone (`flyby-record --out - | head`): end quietly,
        // the way a pipeline expects.
        std::signal(SIGPIPE, SIG_DFL);
        std::raise(SIGPIPE);
    }
    if (!outcome.message.empty())
        std::fprintf(stderr, "flyby-record: %s\n", outcome.message.c_str());
    if (!outcome.notice.empty())
        std::fprintf(stderr, "flyby-record: note: %s\n", outcome.notice.c_str());
    return outcome.status;
}
