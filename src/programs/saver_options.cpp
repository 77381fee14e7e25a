// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
// Options as a table of names; the values are read with the same care as
// flyby's settings, and a bad one is quoted on one line.

#include "programs/saver_options.hpp"

#include <charconv>

#include "system/quoting.hpp"
#include "system/settings.hpp"

namespace flyby::saver {

namespace {

// Turns the saver's argument words into an Options, and an Options back into words. parseOptions
// splits each word into name and value, finds the name in the spellings table and has take() check
// and store the value; combinations are judged once all words are read. outputArguments writes
// words that parseOptions accepts again in the process started for one output, while
// commandLineText gives the animation's own form. Bad input leaves as a UsageError. A new option
// needs a Name, a row in the table and a case in take().
enum class Name { windowId, root, reverse, delay, colours, fps, outputs, outputIndex, parentPid, help, version };

// Several spellings may share one Name, as "colours" and "colors" do. Messages quote the spelling
// that was matched, not the Name.
struct Spelling {
    std::string_view text;  // without its dashes
    Name name;
    bool takesValue;
};

// Each text must be unique: the search runs through the whole table, so a later duplicate would
// win.
constexpr Spelling spellings[] = {
    {"window-id", Name::windowId, true}, {"root", Name::root, false},       {"reverse", Name::reverse, false},
    {"delay", Name::delay, true},        {"colours", Name::colours, true},  {"colors", Name::colours, true},
    {"fps", Name::fps, false},           {"help", Name::help, false},       {"h", Name::help, false},
    {"version", Name::version, false},   {"outputs", Name::outputs, false}, {"output-index", Name::outputIndex, true},
    {"parent-pid", Name::parentPid, true},
};

// Outputs are counted by SDL with an int; no desktop has more than this.
constexpr std::uint64_t largestOutputIndex = 255;
constexpr std::uint64_t largestPid = 4'194'304;  // the kernel's pid_max limit

// Never returning is what lets take() dereference its optionals right after a failed check has
// called this.
[[noreturn]] void refuse(std::string_view option, std::string_view value, std::string_view takes)
{
    throw UsageError("option --" + std::string(option) + " takes " + std::string(takes) + ", not " +
                     quoted(value));
}

std::optional<std::uint64_t> wholeNumber(std::string_view text, int base)
{
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // The end must be reached, so "12x" is refused, and a number too large for 64 bits sets the
    // error. Signs and leading spaces fail too, as from_chars takes neither for an unsigned value.
    if (text.empty() || error != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

void take(Options& options, const Spelling& spelling, std::string_view value)
{
    // An option given twice overwrites its field, so the last one counts. The flag cases ignore
    // the value, which parseOptions has already refused for them.
    switch (spelling.name) {
    case Name::windowId:
        options.windowId = parseWindowId(value);
        if (!options.windowId)
            refuse(spelling.text, value, "an X11 window id (decimal or 0x hexadecimal)");
        break;
    case Name::delay: {
        const std::optional<std::uint64_t> delay = wholeNumber(value, 10);
        // The range is checked on the 64-bit value, before the cast to 32 bits could cut it short.
        if (!delay || *delay > largestDelay)
            refuse(spelling.text, value, "a whole number from 0 to 99999999");
        options.delay = static_cast<std::uint32_t>(*delay);
        break;
    }
    case Name::colours:
        if (value != "16" && value != "8")
            refuse(spelling.text, value, "16 or 8");
        options.colours = value == "16" ? 16 : 8;
        break;
    case Name::outputIndex: {
        const std::optional<std::uint64_t> index = wholeNumber(value, 10);
        if (!index || *index > largestOutputIndex)
            refuse(spelling.text, value, "an output's index from 0 to 255");
        options.outputIndex = static_cast<int>(*index);
        break;
    }
    case Name::parentPid: {
        const std::optional<std::uint64_t> pid = wholeNumber(value, 10);
        // Pid 1 is init, so 2 is the least accepted.
        if (!pid || *pid < 2 || *pid > largestPid)
            refuse(spelling.text, value, "a process id");
        options.parentPid = static_cast<long>(*pid);
        break;
    }
    case Name::outputs: options.outputs = true; break;
    case Name::root: options.root = true; break;
    case Name::reverse: options.reverse = true; break;
    case Name::fps: options.fps = true; break;
    case Name::help: options.help = true; break;
    case Name::version: options.version = true; break;
    }
}

}  // namespace

std::optional<std::uint64_t> parseWindowId(std::string_view text)
{
    std::optional<std::uint64_t> id;
    // The prefix is cut off because from_chars does not read it in base 16. "0x" alone leaves an
    // empty text, which wholeNumber refuses, and "ff" without the prefix fails as decimal.
    if (text.starts_with("0x") || text.starts_with("0X"))
        id = wholeNumber(text.substr(2), 16);
    else
        id = wholeNumber(text, 10);
    // Zero is X11's None, not a window.
    if (!id || *id == 0 || *id > 0x1FFFFFFFu)  // X11 ids have 29 bits
        return std::nullopt;
    return id;
}

Options parseOptions(std::span<const std::string_view> arguments)
{
    Options options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string_view word = arguments[i];
        const std::string_view given = word;
        // There are no positional arguments, and "--" does not end the options: it is refused like
        // any bare word.
        if (!word.starts_with('-') || word == "-" || word == "--")
            throw UsageError("unexpected argument " + quoted(given));
        word.remove_prefix(word.starts_with("--") ? 2 : 1);
        // Kept optional to tell "--fps" from "--fps=": the second has a value, though an empty
        // one, and is refused.
        std::optional<std::string_view> value;
        // The split is at the first '=', so "--delay=5" becomes "delay" and "5".
        if (const std::size_t equals = word.find('='); equals != std::string_view::npos) {
            value = word.substr(equals + 1);
            word = word.substr(0, equals);
        }
        const Spelling* spelling = nullptr;
        for (const Spelling& s : spellings)
            if (s.text == word)
                spelling = &s;
        if (spelling == nullptr)
            throw UsageError("unknown option " + quoted(given));
        if (spelling->takesValue && !value) {
            if (i + 1 == arguments.size())
                throw UsageError("option --" + std::string(spelling->text) + " needs a value");
            // The next word is taken whatever it looks like: "--delay --root" is refused with
            // "--root" quoted as the bad delay.
            value = arguments[++i];
        } else if (!spelling->takesValue && value) {
            throw UsageError("option --" + std::string(spelling->text) + " takes no value");
        }
        take(options, *spelling, value.value_or(""));
    }
    // These checks wait until the loop is done so that the order of the options does not matter.
    if (options.outputs && (options.root || options.windowId))
        throw UsageError("option --outputs makes windows of its own: it takes no --root or --window-id");
    // Unequal means exactly one of the two was given. The next check can therefore test
    // outputIndex alone.
    if (options.outputIndex.has_value() != options.parentPid.has_value())
        throw UsageError("options --output-index and --parent-pid go together");
    if (options.outputIndex && (options.outputs || options.root || options.windowId))
        throw UsageError("option --output-index takes no --outputs, --root or --window-id");
    return options;
}

// The values are joined with '=', so each option is one word. Fields at their defaults are left
// out, since the new process starts from the same defaults. The window choices are not passed on
// because parseOptions refuses them beside --output-index. Index 1, parent 4321 and delay 5 give
// "--output-index=1", "--parent-pid=4321" and "--delay=5".
std::vector<std::string> outputArguments(const Options& options, int index, long parentPid)
{
    std::vector<std::string> arguments{"--output-index=" + std::to_string(index),
                                       "--parent-pid=" + std::to_string(parentPid)};
    if (options.reverse)
        arguments.emplace_back("--reverse");
    if (options.delay != 0)
        arguments.push_back("--delay=" + std::to_string(options.delay));
    if (options.colours != 0)
        arguments.push_back("--colours=" + std::to_string(options.colours));
    if (options.fps)
        arguments.emplace_back("--fps");
    return arguments;
}

// Reverse with delay 5 gives "-5", reverse alone "-", and neither an empty text.
std::string commandLineText(const Options& options)
{
    std::string text = options.reverse ? "-" : "";
    if (options.delay != 0)
        text += std::to_string(options.delay);
    return text;
}

// The delay range is written out here and in take()'s message, so both must change along with
// largestDelay. The two options meant only for started processes are left out.
std::string usageText()
{
    return "Usage: flyby-saver [OPTIONS]\n"
           "The flyby line-figure animation as an xscreensaver hack. It draws into the window\n"
           "named by --window-id, else by XSCREENSAVER_WINDOW, else into the root window with\n"
           "--root, else into a window of its own. It reads no keys, and ends quietly on\n"
           "SIGTERM, SIGINT or SIGHUP, or when its window is destroyed.\n"
           "With --outputs it covers every output of the desktop, Wayland or X11, with a\n"
           "full-screen window, for idle daemons such as swayidle and xss-lock; a key, a\n"
           "button, pointer motion or a touch ends it with status 0. It locks nothing.\n"
           "\n"
           "Options (each also with a single dash):\n"
           "  --window-id ID   draw into the X11 window ID (decimal or 0x hexadecimal)\n"
           "  --root           draw into the root window\n"
           "  --reverse        spin the other way\n"
           "  --delay N        idle passes a frame, 0 to 99999999 (default 0)\n"
           "  --colours 16|8   the colour mode (default 16)\n"
           "  --fps            show the frames a second\n"
           "  --outputs        a full-screen window on each output, ended by input\n"
           "  --help           print this help and exit\n"
           "  --version        print the version and exit\n"
           "\n"
           "Environment: XSCREENSAVER_WINDOW, and of flyby's settings only\n"
           "FLYBY_FRAME_MS, FLYBY_PASS_US and FLYBY_CLOCK (see flyby --help).\n"
           "See flyby-saver(6).\n";
}

}  // namespace flyby::saver
