// The parts of the screen `zimg capture` can take, in screen coordinates:
// a window (the active one, or one named by id or title) and a monitor.
// Each gives false with the reason when there is no such thing.
#pragma once

#include <string>
#include <string_view>

#include "platform/kernel/types.h"

bool ActiveWindowArea(bool withFrame, RECT* area, std::string* reason);
// A window id (decimal or 0x hexadecimal) or the title of a visible window.
bool WindowArea(std::string_view which, bool withFrame, RECT* area, std::string* reason);
// The topmost window of another program at the point; false, and *area
// unchanged, over the bare desktop.
bool WindowAreaAt(POINT point, bool withFrame, RECT* area);
// A monitor number from 0 (the primary), or "pointer": the one under the pointer.
bool MonitorArea(std::string_view which, RECT* area, std::string* reason);
