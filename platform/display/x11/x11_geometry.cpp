// Where windows and monitors are on the screen: a window's client area in
// root coordinates, widened by its X border and the frame extents its window
// manager announces, the monitors RandR knows, and the pointer with its picture.
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>

#include "platform/display/x11/x11_atoms.h"
#include "platform/display/x11/x11_display.h"
#include "platform/display/x11/x11_windows.h"

namespace z::display::x11 {

namespace {

enum FrameSide { kLeft, kRight, kTop, kBottom, kSides };

}  // namespace

bool GetNativeWindowBounds(NativeWindow window, bool withFrame, RECT* out) {
  Display* d = Connection();
  if (!d || !window) return false;
  const Window w = static_cast<Window>(window);
  XWindowAttributes attributes{};
  int x = 0, y = 0;
  Window child = 0;
  {
    ErrorTrap trap;
    if (!XGetWindowAttributes(d, w, &attributes) || trap.Errors() != 0) return false;
    if (!XTranslateCoordinates(d, w, Root(), 0, 0, &x, &y, &child) || trap.Errors() != 0) return false;
  }
  *out = RECT{x, y, x + attributes.width, y + attributes.height};
  if (!withFrame) return true;
  // The window's own X border is drawn around it by the server: part of the frame.
  const LONG border = attributes.border_width;
  *out = RECT{out->left - border, out->top - border, out->right + border, out->bottom + border};
  unsigned long frame[kSides] = {};
  if (CardinalsProperty(w, GetAtoms().netFrameExtents, frame, kSides)) {
    out->left -= static_cast<LONG>(frame[kLeft]);
    out->right += static_cast<LONG>(frame[kRight]);
    out->top -= static_cast<LONG>(frame[kTop]);
    out->bottom += static_cast<LONG>(frame[kBottom]);
  }
  return true;
}

int GetMonitors(RECT* out, int capacity) {
  Display* d = Connection();
  if (!d || capacity <= 0) return 0;
  int count = 0, event = 0, error = 0;
  XRRMonitorInfo* monitors = XRRQueryExtension(d, &event, &error) ? XRRGetMonitors(d, Root(), True, &count) : nullptr;
  if (!monitors || count <= 0) {
    if (monitors) XRRFreeMonitors(monitors);
    *out = RECT{0, 0, DisplayWidth(d, DefaultScreen(d)), DisplayHeight(d, DefaultScreen(d))};
    return 1;
  }
  // The primary first, the rest in the server's order.
  std::stable_partition(monitors, monitors + count, [](const XRRMonitorInfo& m) { return m.primary != 0; });
  const int written = std::min(count, capacity);
  for (int i = 0; i < written; ++i) {
    const XRRMonitorInfo& m = monitors[i];
    out[i] = RECT{m.x, m.y, m.x + m.width, m.y + m.height};
  }
  XRRFreeMonitors(monitors);
  return written;
}

bool GetPointerPosition(POINT* out) {
  Display* d = Connection();
  if (!d) return false;
  Window root = 0, child = 0;
  int x = 0, y = 0, windowX = 0, windowY = 0;
  unsigned mask = 0;
  if (!XQueryPointer(d, Root(), &root, &child, &x, &y, &windowX, &windowY, &mask)) return false;
  *out = POINT{x, y};
  return true;
}

bool GetPointerImage(PointerImage* out) {
  Display* d = Connection();
  int event = 0, error = 0;
  if (!d || !XFixesQueryExtension(d, &event, &error)) return false;
  XFixesCursorImage* image = XFixesGetCursorImage(d);
  if (!image) return false;
  out->left = image->x - image->xhot;
  out->top = image->y - image->yhot;
  out->width = image->width;
  out->height = image->height;
  // Xlib hands the 32-bit pixels over in longs.
  out->argb.assign(image->pixels, image->pixels + std::size_t{image->width} * image->height);
  XFree(image);
  return true;
}

}  // namespace z::display::x11
