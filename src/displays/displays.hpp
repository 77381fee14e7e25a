#pragma once
// Opening the interactive displays. Each open takes the device over (and
// the destructor of the display it returns puts it back).

#include <cstdint>
#include <memory>
#include <stdexcept>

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
    const char* program = "flyby";  // names the program in its messages and its window's title
};

// Throws DisplayUnavailable.
OpenedDisplay openWindowDisplay(const Settings& settings, const WindowOptions& options = {});
OpenedDisplay openTerminalDisplay(const Settings& settings);

}  // namespace flyby
