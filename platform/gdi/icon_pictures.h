// Icons as the host's desktop shows them (task bar, title bars, window
// switcher): ARGB pictures, one per size. For the window manager.
#pragma once

#include <vector>

#include "platform/display/driver.h"
#include "platform/kernel/types.h"

namespace z::gdi {

// Every image of the group the icon was loaded from, at its own size; the
// icon's own picture when it was made from bitmaps; none when `icon` is no
// icon.
std::vector<z::display::IconImage> IconPictures(HICON icon);

// Every image of the program's own icon, its lowest-numbered icon group;
// none when it has no icon.
std::vector<z::display::IconImage> ProgramIconPictures();

}  // namespace z::gdi
