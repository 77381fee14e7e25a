// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#pragma once
// flyby-saver's command line, in xscreensaver's style: every option in its
// single- and double-dash forms, a value after a space or an '='. Plain
// data, so it is checked without a display.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace flyby::saver {

struct Options {
    std::optional<std::uint64_t> windowId;  // --window-id
    bool root = false;                      // --root
    bool reverse = false;                   // --reverse: the spin's other sign
    std::uint32_t delay = 0;                // --delay N: idle passes a frame
    int colours = 0;                        // --colours 16|8; 0 leaves it to the settings
    bool fps = false;                       // --fps
    bool outputs = false;                   // --outputs: a window on each output of the desktop
    // Of a process that --outputs starts for one output (options no one
    // types): SDL's index of the display to cover, and the process to end
    // with.
    std::optional<int> outputIndex;         // --output-index N
    std::optional<long> parentPid;          // --parent-pid PID
    bool help = false;
    bool version = false;
};

inline constexpr std::uint32_t largestDelay = 99'999'999;

// Throws UsageError naming the option and the values it takes.
Options parseOptions(std::span<const std::string_view> arguments);

// An X11 window id, decimal or 0x hexadecimal, as --window-id and
// XSCREENSAVER_WINDOW give it; nullopt when the text is not one.
std::optional<std::uint64_t> parseWindowId(std::string_view text);

// The animation's command-line text for these options: the delay count,
// with a leading '-' for the reversed spin.
std::string commandLineText(const Options& options);

// The arguments that start the process covering output `index` for a
// saver given `options`, its own pid `parentPid`: the same flight options,
// the output's index and the parent. Without the program's name.
std::vector<std::string> outputArguments(const Options& options, int index, long parentPid);

std::string usageText();

}  // namespace flyby::saver
