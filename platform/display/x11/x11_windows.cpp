// Our top-level windows as X windows: each carries its title, WM_CLASS, the
// window class (_ZERKO_WINDOW_CLASS, for FindWindowW of other processes),
// the process id, its icon, its owner (transient-for), its type and stacking. The
// host's window manager, when one runs, adds the frame.
#include "platform/display/x11/x11_windows.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/display/x11/x11_atoms.h"
#include "platform/display/x11/x11_display.h"
#include "platform/display/x11/x11_state.h"

namespace z::display::x11 {

namespace {

constexpr long kEventMask = ExposureMask | StructureNotifyMask | FocusChangeMask | KeyPressMask | KeyReleaseMask |
                            ButtonPressMask | ButtonReleaseMask | PointerMotionMask;

unsigned Width(const RECT& r) { return static_cast<unsigned>(r.right - r.left > 0 ? r.right - r.left : 1); }
unsigned Height(const RECT& r) { return static_cast<unsigned>(r.bottom - r.top > 0 ? r.bottom - r.top : 1); }

std::string ProgramName() {
  char name[64] = {};
  FILE* f = std::fopen("/proc/self/comm", "r");
  if (f) {
    if (std::fgets(name, sizeof name, f)) name[std::strcspn(name, "\n")] = 0;
    std::fclose(f);
  }
  return name[0] ? name : "lumorax";
}

void SetUtf8(Window w, Atom property, const char* text) {
  XChangeProperty(Connection(), w, property, GetAtoms().utf8String, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(text), static_cast<int>(std::strlen(text)));
}

void SetTitle(Window w, const char* title) {
  Display* d = Connection();
  XTextProperty text{};
  char* list[] = {const_cast<char*>(title)};
  if (Xutf8TextListToTextProperty(d, list, 1, XStdICCTextStyle, &text) >= Success) {
    XSetWMName(d, w, &text);
    XFree(text.value);
  }
  SetUtf8(w, GetAtoms().netWmName, title);
}

void SetClass(Window w, const char* className) {
  static const std::string program = ProgramName();
  XClassHint hint{const_cast<char*>(program.c_str()), const_cast<char*>(className)};
  XSetClassHint(Connection(), w, &hint);
  SetUtf8(w, GetAtoms().zerkoWindowClass, className);
}

void SetIdentity(Window w) {
  Display* d = Connection();
  const unsigned long pid = static_cast<unsigned long>(getpid());
  XChangeProperty(d, w, GetAtoms().netWmPid, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&pid), 1);
  char host[256] = {};
  gethostname(host, sizeof host - 1);
  XTextProperty machine{};
  char* list[] = {host};
  if (XStringListToTextProperty(list, 1, &machine)) {
    XSetWMClientMachine(d, w, &machine);
    XFree(machine.value);
  }
  Atom deleteWindow = GetAtoms().wmDeleteWindow;
  XSetWMProtocols(d, w, &deleteWindow, 1);
  XWMHints hints{};
  hints.flags = InputHint | StateHint;
  hints.input = True;
  hints.initial_state = NormalState;
  XSetWMHints(d, w, &hints);
}

void SetType(Window w, const NativeWindowDesc& desc) {
  const Atoms& a = GetAtoms();
  const Atom type = desc.popup        ? a.netWmWindowTypeCombo
                    : desc.toolWindow ? a.netWmWindowTypeUtility
                    : desc.dialog   ? a.netWmWindowTypeDialog
                                    : a.netWmWindowTypeNormal;
  XChangeProperty(Connection(), w, a.netWmWindowType, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&type), 1);
}

// Our position is the one to use (USPosition), and dialogs keep their size.
void SetSizeHints(Window w, const NativeWindowDesc& desc) {
  XSizeHints* hints = XAllocSizeHints();
  if (!hints) return;
  hints->flags = USPosition | PPosition | USSize | PSize;
  hints->x = desc.bounds.left;
  hints->y = desc.bounds.top;
  hints->width = static_cast<int>(Width(desc.bounds));
  hints->height = static_cast<int>(Height(desc.bounds));
  if (desc.dialog || desc.toolWindow) {
    hints->flags |= PMinSize | PMaxSize;
    hints->min_width = hints->max_width = hints->width;
    hints->min_height = hints->max_height = hints->height;
  }
  XSetWMNormalHints(Connection(), w, hints);
  XFree(hints);
}

// A window of fixed size also says so in the Motif hints, which window
// managers read to leave out the maximise button and the resize handles;
// an undecorated one asks there for no frame at all.
void SetMotifHints(Window w, const NativeWindowDesc& desc) {
  const bool fixed = desc.dialog || desc.toolWindow;
  if (!fixed && !desc.undecorated) return;
  constexpr long kFunctionsFlag = 1, kDecorationsFlag = 2, kMove = 4, kMinimize = 8, kClose = 32;
  const long hints[5] = {(fixed ? kFunctionsFlag : 0) | (desc.undecorated ? kDecorationsFlag : 0),
                         fixed ? kMove | kMinimize | kClose : 0, 0, 0, 0};
  XChangeProperty(Connection(), w, GetAtoms().motifWmHints, GetAtoms().motifWmHints, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(hints), 5);
}

void SetOwner(Window w, NativeWindow owner) {
  if (owner) {
    XSetTransientForHint(Connection(), w, static_cast<Window>(owner));
  } else {
    XDeleteProperty(Connection(), w, GetAtoms().wmTransientFor);
  }
}

// Topmost: a state property before the window is managed, a request to the
// window manager after.
void SetTopmost(Window w, bool topmost, bool mapped) {
  Display* d = Connection();
  const Atoms& a = GetAtoms();
  if (mapped && WindowManagerRuns()) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = a.netWmState;
    e.xclient.format = 32;
    e.xclient.data.l[0] = topmost ? 1 : 0;  // add / remove
    e.xclient.data.l[1] = static_cast<long>(a.netWmStateAbove);
    e.xclient.data.l[3] = 1;  // from an application
    XSendEvent(d, Root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    return;
  }
  if (topmost) {
    XChangeProperty(d, w, a.netWmState, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&a.netWmStateAbove), 1);
  } else {
    XDeleteProperty(d, w, a.netWmState);
  }
}

}  // namespace

NativeWindow CreateNativeWindow(const NativeWindowDesc& desc) {
  Display* d = Connection();
  if (!d) return 0;
  XSetWindowAttributes attributes{};
  attributes.background_pixmap = None;  // our drawing covers the whole client area
  attributes.bit_gravity = NorthWestGravity;
  attributes.event_mask = kEventMask;
  attributes.override_redirect = desc.popup ? True : False;
  const Window w = XCreateWindow(d, Root(), desc.bounds.left, desc.bounds.top, Width(desc.bounds),
                                 Height(desc.bounds), 0, CopyFromParent, InputOutput, CopyFromParent,
                                 CWBackPixmap | CWBitGravity | CWEventMask | CWOverrideRedirect, &attributes);
  if (!w) return 0;
  SetTitle(w, desc.title ? desc.title : "");
  SetClass(w, desc.className ? desc.className : "");
  SetIdentity(w);
  SetType(w, desc);
  SetSizeHints(w, desc);
  SetMotifHints(w, desc);
  SetOwner(w, desc.owner);
  SetTopmost(w, desc.topmost, false);
  {
    std::lock_guard<std::mutex> hold(StateLock());
    OwnWindow& own = OwnWindows()[w];
    own.bounds = desc.bounds;
    own.topmost = desc.topmost;
    own.popup = desc.popup;
  }
  DefineCurrentCursor(w);
  XFlush(d);
  return w;
}

void DestroyNativeWindow(NativeWindow window) {
  Display* d = Connection();
  if (!d || !window) return;
  {
    std::lock_guard<std::mutex> hold(StateLock());
    OwnWindows().erase(static_cast<Window>(window));
  }
  ReleasePresentation(window);
  ErrorTrap trap;
  XDestroyWindow(d, static_cast<Window>(window));
  trap.Errors();  // waits until the server has taken it off the screen
  WakeEventReader();
}

void ConfigureNativeWindow(NativeWindow window, const NativeWindowDesc& desc) {
  Display* d = Connection();
  if (!d || !window) return;
  const Window w = static_cast<Window>(window);
  bool mapped = false, moved = false, stackingChanged = false;
  {
    std::lock_guard<std::mutex> hold(StateLock());
    auto it = OwnWindows().find(w);
    if (it == OwnWindows().end()) return;
    OwnWindow& own = it->second;
    const RECT& b = desc.bounds;
    moved = own.bounds.left != b.left || own.bounds.top != b.top || own.bounds.right != b.right ||
            own.bounds.bottom != b.bottom;
    own.bounds = b;
    stackingChanged = own.topmost != desc.topmost;
    own.topmost = desc.topmost;
    mapped = own.mapped;
  }
  SetTitle(w, desc.title ? desc.title : "");
  SetOwner(w, desc.owner);
  if (moved) {
    SetSizeHints(w, desc);
    XMoveResizeWindow(d, w, desc.bounds.left, desc.bounds.top, Width(desc.bounds), Height(desc.bounds));
  }
  if (stackingChanged) SetTopmost(w, desc.topmost, mapped);
  if (desc.raise) XRaiseWindow(d, w);
  XFlush(d);
}

// _NET_WM_ICON: width, height and the pixels of each picture in turn, as
// 32-bit items (which Xlib takes as longs).
void SetNativeWindowIcon(NativeWindow window, const IconImage* images, int count) {
  Display* d = Connection();
  if (!d || !window) return;
  const Window w = static_cast<Window>(window);
  std::vector<long> items;
  for (int i = 0; i < count; ++i) {
    const IconImage& image = images[i];
    if (image.width <= 0 || image.height <= 0 || image.argb.size() != std::size_t(image.width) * image.height) continue;
    items.push_back(image.width);
    items.push_back(image.height);
    items.insert(items.end(), image.argb.begin(), image.argb.end());
  }
  if (items.empty()) {
    XDeleteProperty(d, w, GetAtoms().netWmIcon);
  } else {
    XChangeProperty(d, w, GetAtoms().netWmIcon, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(items.data()), static_cast<int>(items.size()));
  }
  XFlush(d);
}

namespace {
bool IsPopup(Window w) {
  std::lock_guard<std::mutex> hold(StateLock());
  auto it = OwnWindows().find(w);
  return it != OwnWindows().end() && it->second.popup;
}
}  // namespace

void ShowNativeWindow(NativeWindow window, bool visible) {
  Display* d = Connection();
  if (!d || !window) return;
  const Window w = static_cast<Window>(window);
  const bool popup = IsPopup(w);
  ErrorTrap trap;
  if (visible) {
    XMapRaised(d, w);
  } else {
    if (popup) XUngrabPointer(d, CurrentTime);
    XWithdrawWindow(d, w, DefaultScreen(d));
  }
  trap.Errors();
  // A hidden window's pixels are drawn again when it shows: the server may
  // free their shared memory meanwhile, while this process goes on.
  if (!visible) ReleasePresentation(window);
  // A shown list holds the pointer: clicks on our own windows still reach
  // them, a click anywhere else comes to the list, which closes.
  if (visible && popup) {
    XGrabPointer(d, w, True, ButtonPressMask | ButtonReleaseMask | PointerMotionMask, GrabModeAsync, GrabModeAsync,
                 None, None, CurrentTime);
    XFlush(d);
  }
  WakeEventReader();
}

std::mutex& StateLock() {
  static auto* lock = new std::mutex;
  return *lock;
}

std::unordered_map<Window, OwnWindow>& OwnWindows() {
  static auto* windows = new std::unordered_map<Window, OwnWindow>;
  return *windows;
}

}  // namespace z::display::x11
