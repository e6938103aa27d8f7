// Questions about windows: existence, state, relations, enumeration, search.
#include <algorithm>
#include <vector>

#include "platform/kernel/errors.h"
#include "platform/kernel/process.h"
#include "platform/kernel/text.h"
#include "platform/user/wm_classes.h"
#include "platform/user/wm_desktop.h"

namespace z::user {

namespace {

// Answers questions about windows from our own table, under the lock, and several of them from the
// display when the handle belongs to another process; the lock is let go before the display is
// asked for details. Enumeration and search first copy handles into a snapshot and then work
// through it unlocked, looking our windows up again, so a callback may create or destroy windows.
// SetParent is the exception that changes the window tree.
bool ForeignInfo(HWND hwnd, z::display::NativeWindowInfo* info) {
  const z::display::NativeWindow native = ForeignNative(hwnd);
  return native && Display().GetNativeWindowInfo(native, info);
}

// Lists run from the top of the z-order down, so GW_HWNDNEXT is the window just below w. A
// relation other than first, last or next is treated as previous; GetWindow admits no others. Lock
// held.
Window* Sibling(Window* w, UINT relation) {
  const std::vector<Window*>& list = w->IsChild() ? w->parent->children : TopLevels();
  if (list.empty()) return nullptr;
  if (relation == GW_HWNDFIRST) return list.front();
  if (relation == GW_HWNDLAST) return list.back();
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i] != w) continue;
    if (relation == GW_HWNDNEXT) return i + 1 < list.size() ? list[i + 1] : nullptr;
    return i > 0 ? list[i - 1] : nullptr;
  }
  return nullptr;
}

// Holds handles and native ids rather than Window pointers, because the lists are used after the
// lock is released.
struct Collected {
  std::vector<HWND> ours;
  std::vector<z::display::NativeWindow> foreign;
};

// Runs once per native window and takes the lock itself, so the enumeration must be started
// without it: the mutex is not recursive.
void CollectForeign(z::display::NativeWindow native, void* context) {
  auto* c = static_cast<Collected*>(context);
  Guard hold(Lock());
  // HandleOfNative gives our own handle for a window of ours, and that carries no foreign tag, so
  // ForeignNative returns 0.
  if (!ForeignNative(HandleOfNative(native))) return;  // one of ours
  c->foreign.push_back(native);
}

// Every top-level window: ours (topmost first), then the display's others.
Collected TopLevelWindows() {
  Collected c;
  {
    Guard hold(Lock());
    for (Window* w : TopLevels()) c.ours.push_back(w->handle);
  }
  const z::display::Driver& driver = Display();
  // A driver may leave this entry empty; the result then holds our windows alone.
  if (driver.EnumNativeWindows) driver.EnumNativeWindows(&CollectForeign, &c);
  return c;
}

// A null b stands for no condition and matches everything.
bool SameText(const std::u16string& a, LPCWSTR b) { return !b || lstrcmpiW(a.c_str(), b) == 0; }

bool OurWindowMatches(HWND hwnd, LPCWSTR className, LPCWSTR title) {
  Guard hold(Lock());
  Window* w = Find(hwnd);
  if (!w) return false;
  if (className) {
    // The name is resolved as the window's own instance would see it, then compared by class
    // identity, so a like-named class of another instance does not match.
    auto cls = FindClass(className, w->cls->wc.hInstance);
    if (cls != w->cls) return false;
  }
  // Titles must match exactly, including case, while class names are compared without regard to
  // case.
  return !title || w->text == title;
}

bool ForeignWindowMatches(z::display::NativeWindow native, LPCWSTR className, LPCWSTR title) {
  if (className && IS_INTRESOURCE(className)) return false;  // atoms are ours only
  z::display::NativeWindowInfo info;
  if (!Display().GetNativeWindowInfo(native, &info)) return false;
  return SameText(z::WideFromUtf8(info.className), className) && (!title || z::WideFromUtf8(info.title) == title);
}

// Puts each window before its own descendants: with children A and B, and A1 inside A, the order
// is A, A1, B. Lock held.
void CollectDescendants(Window* w, std::vector<HWND>& out) {
  for (Window* c : w->children) {
    out.push_back(c->handle);
    CollectDescendants(c, out);
  }
}

}  // namespace

}  // namespace z::user

using namespace z::user;

BOOL IsWindow(HWND hwnd) {
  if (hwnd == DesktopHandle()) return TRUE;
  {
    Guard hold(Lock());
    if (Find(hwnd)) return TRUE;
  }
  z::display::NativeWindowInfo info;
  return ForeignInfo(hwnd, &info) ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND hwnd) {
  {
    Guard hold(Lock());
    if (Window* w = Find(hwnd)) return ReallyVisible(w) ? TRUE : FALSE;
  }
  z::display::NativeWindowInfo info;
  return ForeignInfo(hwnd, &info) && info.visible ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND hwnd) {
  Guard hold(Lock());
  Window* w = Find(hwnd);
  // Other processes' windows count as enabled by their handle alone; the display is not asked.
  if (!w) return ForeignNative(hwnd) ? TRUE : FALSE;
  return (w->style & WS_DISABLED) ? FALSE : TRUE;
}

// Climbs from hwnd, so a descendant at any depth counts, but a window is not its own child.
BOOL IsChild(HWND parent, HWND hwnd) {
  Guard hold(Lock());
  Window* w = Find(hwnd);
  for (; w && w->IsChild(); w = w->parent) {
    if (w->parent->handle == parent) return TRUE;
  }
  return FALSE;
}

HWND GetParent(HWND hwnd) {
  Guard hold(Lock());
  Window* w = FindOrFail(hwnd);
  if (!w) return nullptr;
  if (w->IsChild()) return w->parent->handle;
  // Only pop-ups report their owner here; another top-level window gives null without an error,
  // and GW_OWNER in GetWindow reads the owner regardless.
  return (w->style & WS_POPUP) ? w->owner : nullptr;
}

// Moves a child between parents and returns the old one. Top-level windows and a null newParent
// are refused, so a child stays a child. w->rect is kept, which leaves it at the same offset
// within the new parent.
HWND SetParent(HWND hwnd, HWND newParent) {
  Guard hold(Lock());
  Window* w = FindOrFail(hwnd);
  Window* p = newParent ? FindOrFail(newParent) : nullptr;
  if (!w || !w->IsChild() || !p) return nullptr;
  // A loop in the parent chain would make walks such as ReallyVisible and ClientOrigin run
  // forever.
  for (Window* a = p; a; a = a->IsChild() ? a->parent : nullptr) {
    if (a == w) return nullptr;  // a window cannot go inside itself
  }
  Window* old = w->parent;
  auto& siblings = old->children;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), w), siblings.end());
  w->parent = p;
  // The front is the top of the z-order; since w was unlinked first, naming the same parent again
  // just raises it.
  p->children.insert(p->children.begin(), w);
  return old->handle;
}

HWND GetWindow(HWND hwnd, UINT relation) {
  Guard hold(Lock());
  Window* w = FindOrFail(hwnd);
  if (!w) return nullptr;
  switch (relation) {
    case GW_CHILD: return w->children.empty() ? nullptr : w->children.front()->handle;
    case GW_OWNER: return w->IsChild() ? nullptr : w->owner;
    case GW_HWNDFIRST:
    case GW_HWNDLAST:
    case GW_HWNDNEXT:
    case GW_HWNDPREV: {
      Window* s = Sibling(w, relation);
      return s ? s->handle : nullptr;
    }
    default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
  }
}

BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam) {
  if (!proc) return FALSE;
  const Collected all = TopLevelWindows();
  for (HWND hwnd : all.ours) {
    // An earlier callback may have destroyed this window since the snapshot was taken.
    if (IsWindow(hwnd) && !proc(hwnd, lParam)) return TRUE;
  }
  for (auto native : all.foreign) {
    if (!proc(ForeignHandle(native), lParam)) return TRUE;
  }
  return TRUE;
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam) {
  if (!proc) return FALSE;
  std::vector<HWND> handles;
  {
    Guard hold(Lock());
    Window* w = FindOrFail(parent);
    if (!w) return FALSE;
    CollectDescendants(w, handles);
  }
  for (HWND hwnd : handles) {
    if (IsWindow(hwnd) && !proc(hwnd, lParam)) break;
  }
  return TRUE;
}

HWND FindWindowW(LPCWSTR className, LPCWSTR windowName) {
  // Built-in classes have to be registered before a class name can be looked up.
  EnsureBuiltinClasses();
  const Collected all = TopLevelWindows();
  for (HWND hwnd : all.ours) {
    // Our windows come first, topmost first, so they win over a matching window of another
    // process. With both names null the first live window is returned.
    if (OurWindowMatches(hwnd, className, windowName)) return hwnd;
  }
  for (auto native : all.foreign) {
    if (ForeignWindowMatches(native, className, windowName)) return ForeignHandle(native);
  }
  SetLastError(ERROR_FILE_NOT_FOUND);
  return nullptr;
}

DWORD GetWindowThreadProcessId(HWND hwnd, LPDWORD processId) {
  {
    Guard hold(Lock());
    if (Window* w = Find(hwnd)) {
      // Our table holds windows of this process only, so the process id needs no lookup.
      if (processId) *processId = GetCurrentProcessId();
      return w->threadId;
    }
  }
  z::display::NativeWindowInfo info;
  if (!ForeignInfo(hwnd, &info)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    if (processId) *processId = 0;
    return 0;
  }
  if (processId) *processId = info.processId;
  // The host does not tell other processes' threads apart.
  return info.processId;
}
