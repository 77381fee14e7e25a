#include "platform/displays.hpp"

namespace flyby {

OpenedDisplay openWindowDisplay(const Settings&) { throw DisplayUnavailable("the window display is not built yet"); }

}  // namespace flyby
