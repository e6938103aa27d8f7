// Keys: X key events to virtual-key codes and the UTF-16 text they type.
#pragma once

#include <X11/Xlib.h>

#include "platform/display/driver.h"

namespace z::display::x11 {

// Fills vk, scanCode, modifiers and text of `out` from a key event.
void TranslateKey(XKeyEvent* key, Event* out);

}  // namespace z::display::x11
