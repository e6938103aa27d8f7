// GetWindowLongW / SetWindowLongW (pointer-sized), CallWindowProcW and the
// desktop window.
#include <cstring>

#include "platform/gdi/metrics.h"
#include "platform/kernel/errors.h"
#include "platform/user/messages.h"
#include "platform/user/wm_desktop.h"
#include "platform/user/wm_native.h"

namespace z::user {

namespace {

constexpr DWORD kErrorInvalidIndex = 1413;

// The whole pointer-sized value must fit: with 24 extra bytes and 8-byte values, index 16 is
// accepted and 17 refused. Negative indexes are rejected before the cast could turn them into huge
// ones.
bool ExtraSlot(Window* w, int index) {
  if (index >= 0 && static_cast<std::size_t>(index) + sizeof(LONG_PTR) <= w->extra.size()) return true;
  SetLastError(kErrorInvalidIndex);
  return false;
}

LONG_PTR ReadLong(Window* w, int index) {
  switch (index) {
    case GWL_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case GWL_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->instance);
    // A child reports its parent here, any other window its owner.
    case GWL_HWNDPARENT: return reinterpret_cast<LONG_PTR>(w->IsChild() ? w->parent->handle : w->owner);
    case GWL_ID: return w->id;
    case GWL_STYLE: return static_cast<LONG_PTR>(w->style);
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(w->exStyle);
    case GWL_USERDATA: return w->userData;
    default: {
      if (!ExtraSlot(w, index)) return 0;
      LONG_PTR value = 0;
      // Copied bytewise because the index need not be aligned for a LONG_PTR.
      std::memcpy(&value, w->extra.data() + index, sizeof value);
      return value;
    }
  }
}

// Style changes are announced with WM_STYLECHANGING / WM_STYLECHANGED.
LONG_PTR ChangeStyle(HWND hwnd, int index, LONG_PTR value) {
  DWORD old = 0;
  {
    Guard hold(Lock());
    Window* w = FindOrFail(hwnd);
    if (!w) return 0;
    old = index == GWL_STYLE ? w->style : w->exStyle;
  }
  STYLESTRUCT change{old, static_cast<DWORD>(value)};
  // The procedure gets a pointer to the change and may edit styleNew; the edited value is what
  // gets stored. The lock is free meanwhile, so the window is looked up again and may be gone,
  // which returns 0.
  SendMessageW(hwnd, WM_STYLECHANGING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&change));
  {
    Guard hold(Lock());
    Window* w = Find(hwnd);
    if (!w) return 0;
    (index == GWL_STYLE ? w->style : w->exStyle) = change.styleNew;
  }
  SendMessageW(hwnd, WM_STYLECHANGED, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&change));
  return static_cast<LONG_PTR>(old);
}

}  // namespace

RECT ScreenRect() { return RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}; }

}  // namespace z::user

using namespace z::user;

LONG_PTR GetWindowLongW(HWND hwnd, int index) {
  Guard hold(Lock());
  if (Window* w = Find(hwnd)) return ReadLong(w, index);
  // For a window of another process only the style can be read; other indexes fail as an invalid
  // handle.
  if (ForeignNative(hwnd) && index == GWL_STYLE) {
    hold.unlock();
    // What other processes' windows show of their style: visible or not.
    return IsWindowVisible(hwnd) ? static_cast<LONG_PTR>(WS_VISIBLE) : 0;
  }
  SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return 0;
}

LONG_PTR SetWindowLongW(HWND hwnd, int index, LONG_PTR value) {
  // Styles branch off before the lock is taken, because ChangeStyle locks in short steps and sends
  // messages between them.
  if (index == GWL_STYLE || index == GWL_EXSTYLE) return ChangeStyle(hwnd, index, value);
  Guard hold(Lock());
  Window* w = FindOrFail(hwnd);
  if (!w) return 0;
  // Read before the switch overwrites it, as the previous value is the result. For an index
  // outside the extra bytes this already sets the error, and the default case then returns 0.
  const LONG_PTR old = ReadLong(w, index);
  switch (index) {
    case GWL_WNDPROC:
      if (!value) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
      }
      w->proc = reinterpret_cast<WNDPROC>(value);
      break;
    case GWL_HINSTANCE: w->instance = reinterpret_cast<HINSTANCE>(value); break;
    case GWL_ID: w->id = value; break;
    case GWL_USERDATA: w->userData = value; break;
    case GWL_HWNDPARENT:
      // For a child the value is ignored: its parent stays, and the result is that parent's
      // handle.
      if (!w->IsChild()) {
        Window* owner = Find(reinterpret_cast<HWND>(value));
        // The owner is raised to its top-level window, so passing a button's handle makes the
        // window containing the button the owner. A handle that is not found clears the owner.
        w->owner = owner ? TopLevelOf(owner)->handle : nullptr;
        ConfigureNative(w);
      }
      break;
    default:
      if (!ExtraSlot(w, index)) return 0;
      std::memcpy(w->extra.data() + index, &value, sizeof value);
      break;
  }
  return old;
}

LRESULT CallWindowProcW(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // A null procedure gives 0 instead of a call.
  return proc ? proc(hwnd, msg, wParam, lParam) : 0;
}

HWND GetDesktopWindow() { return DesktopHandle(); }
