#include "platform/desktop/screen_saver.h"

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

#include <mutex>

namespace z::shell {
namespace {

struct Holds {
  std::mutex lock;
  int count = 0;
  Display* display = nullptr;
};

Holds& TheHolds() {
  static Holds* holds = new Holds;
  return *holds;
}

Display* OpenSuspended() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return nullptr;
  int eventBase = 0, errorBase = 0;
  if (!XScreenSaverQueryExtension(display, &eventBase, &errorBase)) {
    XCloseDisplay(display);
    return nullptr;
  }
  XScreenSaverSuspend(display, True);
  XSync(display, False);
  return display;
}

}  // namespace

bool HoldScreenAwake() {
  Holds& holds = TheHolds();
  std::lock_guard guard(holds.lock);
  if (holds.count++ == 0) holds.display = OpenSuspended();
  return holds.display != nullptr;
}

void ReleaseScreenAwake() {
  Holds& holds = TheHolds();
  std::lock_guard guard(holds.lock);
  if (holds.count == 0 || --holds.count > 0 || !holds.display) return;
  XScreenSaverSuspend(holds.display, False);
  XCloseDisplay(holds.display);
  holds.display = nullptr;
}

}  // namespace z::shell
