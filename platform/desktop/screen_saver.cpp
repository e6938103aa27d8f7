/*
 * Keeps the screen saver suspended while at least one hold is active. Holds are counted under a
 * lock: the first opens a display connection and suspends the saver on it, and the last release
 * resumes the saver and closes the connection. Each hold needs its own release, even one that
 * returned false, since it was counted too.
 */
#include "platform/desktop/screen_saver.h"

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

#include <mutex>

#include "platform/kernel/host_library.h"

namespace {

// libXss (and libX11 with it) is opened on the first hold.
struct XssTable {
#define Z_XSS Z_HOST_SLOT
#include "platform/desktop/screen_saver_symbols.def"
#undef Z_XSS
};

XssTable xss;

constinit z::HostLibrary xssLibrary("libXss.so.1", [](z::HostLibrary& library) {
  XssTable& table = xss;
#define Z_XSS Z_HOST_BIND
#include "platform/desktop/screen_saver_symbols.def"
#undef Z_XSS
});

}  // namespace

#define Z_XSS(...) Z_HOST_FORWARD(xssLibrary, xss, __VA_ARGS__)
#include "platform/desktop/screen_saver_symbols.def"
#undef Z_XSS

namespace z::shell {
namespace {

struct Holds {
  std::mutex lock;
  int count = 0;
  Display* display = nullptr;
};

// Allocated once and not deleted, so it stays usable while other static objects are destroyed at
// exit.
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
  // Xlib buffers requests; the sync makes the server process the suspension now. The connection
  // stays open because the suspension ends with it.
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
