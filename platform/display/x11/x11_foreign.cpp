// What the display knows of any top-level window, ours or another
// process's: existence, visibility, process, title and class; and the list
// of top-level windows.
#include <X11/Xutil.h>

#include <algorithm>
#include <vector>

#include "platform/display/x11/x11_atoms.h"
#include "platform/display/x11/x11_display.h"
#include "platform/display/x11/x11_windows.h"

namespace z::display::x11 {

namespace {

std::vector<Window> Children(Window w) {
  std::vector<Window> list;
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  ErrorTrap trap;
  if (XQueryTree(Connection(), w, &root, &parent, &children, &count) && trap.Errors() == 0) {
    list.assign(children, children + count);  // bottom to top
  }
  if (children) XFree(children);
  return list;
}

// A window an application made: it names its class.
bool IsClientWindow(Window w) {
  XClassHint hint{};
  ErrorTrap trap;
  const bool has = XGetClassHint(Connection(), w, &hint) != 0;
  trap.Errors();
  if (hint.res_name) XFree(hint.res_name);
  if (hint.res_class) XFree(hint.res_class);
  return has || !Utf8Property(w, GetAtoms().zerkoWindowClass).empty();
}

std::string ClassOf(Window w) {
  std::string ours = Utf8Property(w, GetAtoms().zerkoWindowClass);
  if (!ours.empty()) return ours;
  XClassHint hint{};
  ErrorTrap trap;
  std::string cls;
  if (XGetClassHint(Connection(), w, &hint)) cls = hint.res_class ? hint.res_class : "";
  trap.Errors();
  if (hint.res_name) XFree(hint.res_name);
  if (hint.res_class) XFree(hint.res_class);
  return cls;
}

std::string TitleOf(Window w) {
  std::string title = Utf8Property(w, GetAtoms().netWmName);
  if (!title.empty()) return title;
  char* name = nullptr;
  ErrorTrap trap;
  if (XFetchName(Connection(), w, &name) && name) title = name;
  trap.Errors();
  if (name) XFree(name);
  return title;
}

}  // namespace

bool GetNativeWindowInfo(NativeWindow window, NativeWindowInfo* out) {
  Display* d = Connection();
  if (!d || !window) return false;
  const Window w = static_cast<Window>(window);
  XWindowAttributes attributes{};
  {
    ErrorTrap trap;
    if (!XGetWindowAttributes(d, w, &attributes) || trap.Errors() != 0) return false;
  }
  if (!out) return true;
  unsigned long pid = 0;
  CardinalProperty(w, GetAtoms().netWmPid, &pid);
  *out = NativeWindowInfo{attributes.map_state == IsViewable, static_cast<DWORD>(pid), TitleOf(w), ClassOf(w)};
  return true;
}

// Client windows that are children of the root, or inside a window manager's
// frame one level down; topmost first.
void EnumNativeWindows(NativeWindowVisitor visit, void* context) {
  if (!Connection()) return;
  std::vector<Window> found;
  const std::vector<Window> tops = Children(Root());
  for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
    if (IsClientWindow(*it)) {
      found.push_back(*it);
      continue;
    }
    const std::vector<Window> inner = Children(*it);
    for (auto c = inner.rbegin(); c != inner.rend(); ++c) {
      if (IsClientWindow(*c)) found.push_back(*c);
    }
  }
  for (Window w : found) visit(w, context);
}

}  // namespace z::display::x11
