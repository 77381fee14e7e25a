// SPDX-FileCopyrightText: 2027 The flyby developers
// SPDX-License-Identifier: MIT
#pragma once
// Opening the interactive displays. Each open takes the device over (and
// the destructor of the display it returns puts it back).

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/display.hpp"
#include "system/settings.hpp"

namespace flyby {

// The display cannot be opened here; the message says why.
class DisplayUnavailable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct OpenedDisplay {
    std::unique_ptr<Display> display;
    bool inputRedirected = false;   // standard input is data, not the keyboard
    bool outputRedirected = false;  // the error report's prompt is left out
    bool sixteenColourMode = true;  // after the probe and FLYBY_COLOURS
    int textRows = 25;
};

// Where the window display draws, and what it takes from its window.
struct WindowOptions {
    enum class Target { own, given, root };
    Target target = Target::own;
    std::uint64_t windowId = 0;   // the X11 window drawn into, for Target::given
    bool readsKeys = true;        // false: no key strokes, the keyboard is someone else's
    bool isScreenSaver = false;   // true: it never holds the desktop's screen saver off
    // true: a key, a mouse button or wheel, a touch or the pointer moved
    // more than a few pixels ends the run with 0, as a closed window does
    bool endsOnInput = false;
    // 0 or more: a full-screen window of its own on that display (SDL's
    // index), on Wayland as well as X11, Wayland first when both are named
    int fullscreenOn = -1;
    const char* program = "flyby";  // names the program in its messages and its window's title
};

// The displays (outputs, screens) of the desktop the window display opens
// on, for a process that opens no window there itself: each question reads
// what the display server has said since. Throws DisplayUnavailable.
class WindowOutputs {
public:
    virtual ~WindowOutputs() = default;
    // Sleeps `timeoutMs`, reads the news of the displays, and gives how
    // many outputs there are to cover now; `changed` is set when one came
    // or went since the last question.
    virtual int wait(int timeoutMs, bool& changed) = 0;

    // Where the window of output `output` (0 to the count less one) opens:
    // SDL's index of its display, in an environment with these variables
    // set. (An X server of several screens is covered a screen at a time:
    // SDL places them all at 0,0 and makes a window on the first; under
    // that screen's DISPLAY, without RandR, SDL sees that screen alone.)
    struct Place {
        int displayIndex = 0;
        std::vector<std::string> variables;  // NAME=value
    };
    virtual Place place(int output) const = 0;
};
std::unique_ptr<WindowOutputs> watchWindowOutputs(const char* program);

// Throws DisplayUnavailable.
OpenedDisplay openWindowDisplay(const Settings& settings, const WindowOptions& options = {});
OpenedDisplay openTerminalDisplay(const Settings& settings);

}  // namespace flyby
