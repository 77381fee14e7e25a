#pragma once
// Opening the interactive displays. Each open takes the device over (and
// the destructor of the display it returns puts it back).

#include <memory>
#include <stdexcept>

#include "platform/display.hpp"
#include "platform/settings.hpp"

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

// Throws DisplayUnavailable.
OpenedDisplay openWindowDisplay(const Settings& settings);
OpenedDisplay openTerminalDisplay(const Settings& settings);

}  // namespace flyby
