#include "platform/displays.hpp"

namespace flyby {

OpenedDisplay openTerminalDisplay(const Settings&) { throw DisplayUnavailable("the terminal display is not built yet"); }

}  // namespace flyby
