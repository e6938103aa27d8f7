// The active window: through the window manager (_NET_ACTIVE_WINDOW) where
// one runs, else by raising the window and giving it the input focus.
#include <X11/Xlib.h>

#include "platform/display/x11/x11_atoms.h"
#include "platform/display/x11/x11_display.h"
#include "platform/display/x11/x11_state.h"
#include "platform/display/x11/x11_windows.h"

namespace z::display::x11 {

namespace {

void AskWindowManager(Window w) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = GetAtoms().netActiveWindow;
  e.xclient.format = 32;
  e.xclient.data.l[0] = 2;  // asked on the user's behalf (a pager): not refused as focus stealing
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(Connection(), Root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
}

bool Viewable(Window w) {
  XWindowAttributes attributes{};
  ErrorTrap trap;
  const bool ok = XGetWindowAttributes(Connection(), w, &attributes) && trap.Errors() == 0;
  return ok && attributes.map_state == IsViewable;
}

// The top-level window (a child of the root, or the client inside a frame)
// that holds a window.
Window TopLevelOf(Window w) {
  Display* d = Connection();
  const Window root = Root();
  for (int depth = 0; w && w != root && depth < 64; ++depth) {
    Window rootReturn = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    ErrorTrap trap;
    if (!XQueryTree(d, w, &rootReturn, &parent, &children, &count) || trap.Errors() != 0) return 0;
    if (children) XFree(children);
    if (parent == root) return w;
    w = parent;
  }
  return 0;
}

}  // namespace

bool ActivateNativeWindow(NativeWindow window) {
  Display* d = Connection();
  if (!d || !window) return false;
  const Window w = static_cast<Window>(window);
  if (WindowManagerRuns()) {
    AskWindowManager(w);
    XFlush(d);
    return true;
  }
  {
    std::lock_guard<std::mutex> hold(StateLock());
    auto it = OwnWindows().find(w);
    if (it != OwnWindows().end() && !it->second.mapped) {
      it->second.focusOnMap = true;  // the focus follows once it is on the screen
      return true;
    }
  }
  if (!Viewable(w)) return false;
  ErrorTrap trap;
  XRaiseWindow(d, w);
  XSetInputFocus(d, w, RevertToParent, CurrentTime);
  const bool ok = trap.Errors() == 0;
  WakeEventReader();
  return ok;
}

NativeWindow GetActiveNativeWindow() {
  Display* d = Connection();
  if (!d) return 0;
  if (WindowManagerRuns()) {
    Window active = 0;
    return WindowProperty(Root(), GetAtoms().netActiveWindow, &active) ? active : 0;
  }
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(d, &focus, &revert);
  if (focus == None || focus == PointerRoot) return 0;
  return TopLevelOf(focus);
}

}  // namespace z::display::x11
