// What the window part knows of its own X windows (guarded by StateLock();
// never held while calling the event sink).
#pragma once

#include <X11/Xlib.h>

#include <mutex>
#include <unordered_map>

#include "platform/kernel/types.h"

namespace z::display::x11 {

struct OwnWindow {
  RECT bounds{};          // client area on the screen, as last asked or reported
  bool mapped = false;    // MapNotify seen
  bool focusOnMap = false;  // activation asked before the window could take the focus
  bool topmost = false;
  bool popup = false;     // override-redirect drop-down list
};

std::mutex& StateLock();
std::unordered_map<Window, OwnWindow>& OwnWindows();

}  // namespace z::display::x11
