// One org.freedesktop.portal.Screenshot request: the call, then the wait for
// its Response signal on the request object.
#pragma once

#include <string>

namespace z::display::wayland {

enum class PortalAnswer {
  Picture,   // *path is the picture's file
  NoPortal,  // no session bus, or no Screenshot portal on it
  Refused,   // the user or the desktop said no, or no answer came in time
};

// Asks for a picture of the whole desktop; interactive lets the desktop ask
// the user first (and offer to pick a part).
PortalAnswer TakeScreenshot(bool interactive, std::string* path);

}  // namespace z::display::wayland
