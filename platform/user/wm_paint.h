// Invalidation inside the manager (internal, lock held).
#pragma once

#include "platform/user/wm.h"

namespace z::user {

// Adds `area` (client coordinates; null: all) to the window's update area
// and to the children it covers, since a parent's painting covers them.
void InvalidateLocked(Window* w, const RECT* area, bool erase);

}  // namespace z::user
