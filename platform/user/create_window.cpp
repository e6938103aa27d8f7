// CreateWindowExW: the window record, the native window of a top-level
// window, and the creation messages (WM_NCCREATE, WM_CREATE, WM_SIZE,
// WM_MOVE), then showing it when WS_VISIBLE was asked for.
#include <algorithm>

#include "platform/gdi/metrics.h"
#include "platform/kernel/errors.h"
#include "platform/kernel/threads.h"
#include "platform/user/dialogs.h"
#include "platform/user/messages.h"
#include "platform/user/wm_classes.h"
#include "platform/user/wm_native.h"
#include "platform/user/wm_queue.h"

namespace z::user {

namespace {

struct Placement {
  int x, y, cx, cy;
};

// Resolves CW_USEDEFAULT. A default x discards the caller's y too, and a default width discards
// the height. A top-level window at x 100, y 80 with default width on a 1920 by 1080 screen
// becomes 1820 by 1000, reaching the far edges, while a child becomes 0 by 0. Negative sizes end
// as 0.
Placement Place(bool child, int x, int y, int cx, int cy) {
  if (x == CW_USEDEFAULT) x = y = 0;
  if (cx == CW_USEDEFAULT) {
    cx = child ? 0 : GetSystemMetrics(SM_CXSCREEN) - x;
    cy = child ? 0 : GetSystemMetrics(SM_CYSCREEN) - y;
  }
  return {x, y, std::max(0, cx), std::max(0, cy)};
}

// Builds and links the record (lock held); null when the parent is unusable.
Window* NewWindow(const std::shared_ptr<WindowClass>& cls, DWORD exStyle, DWORD style,
                  const Placement& p, HWND parentOrOwner, HMENU menuOrId, HINSTANCE instance) {
  Window* parent = nullptr;
  HWND owner = nullptr;
  if (style & WS_CHILD) {
    parent = Find(parentOrOwner);
    if (!parent) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
  } else if (parentOrOwner && !ForeignNative(parentOrOwner)) {
    // Other processes' windows cannot own ours.
    Window* o = Find(parentOrOwner);
    if (!o) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
    // An owner must be top-level, so naming a child control as owner picks the top-level window
    // that contains it.
    owner = TopLevelOf(o)->handle;
  }
  auto w = std::make_unique<Window>();
  w->cls = cls;
  w->proc = cls->wc.lpfnWndProc;
  // WS_VISIBLE is held back so that the window counts as hidden during its creation messages;
  // CreateWindowExW calls ShowWindow for it at the end.
  w->style = style & ~WS_VISIBLE;
  w->exStyle = exStyle;
  w->parent = parent;
  w->owner = owner;
  w->rect = RECT{p.x, p.y, p.x + p.cx, p.y + p.cy};
  // For a child the menu argument carries the control id, not a menu handle.
  w->id = (style & WS_CHILD) ? reinterpret_cast<LONG_PTR>(menuOrId) : 0;
  w->instance = instance;
  w->extra.assign(static_cast<std::size_t>(std::max(0, cls->wc.cbWndExtra)), 0);
  w->queue = CurrentQueue();
  w->threadId = w->queue->threadId;
  Window* raw = AddWindow(std::move(w));
  // Balanced by the decrement in SendFinalAndFree when the record is freed.
  ++cls->windows;
  if (parent) {
    parent->children.push_back(raw);  // the bottom of the siblings: creation order is tab order
  } else {
    auto& tops = TopLevels();
    // The list keeps topmost windows ahead of plain ones. A new plain window goes in front of the
    // first plain one, so it is above its peers but still below every topmost window.
    auto firstPlain = std::find_if(tops.begin(), tops.end(), [](Window* t) { return !(t->exStyle & WS_EX_TOPMOST); });
    tops.insert((raw->exStyle & WS_EX_TOPMOST) ? tops.begin() : firstPlain, raw);
  }
  return raw;
}

}  // namespace

}  // namespace z::user

using namespace z::user;

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menuOrId, HINSTANCE instance, LPVOID param) {
  EnsureBuiltinClasses();
  HWND hwnd = nullptr;
  CREATESTRUCTW cs{};
  {
    Guard hold(Lock());
    auto cls = FindClass(className, instance);
    if (!cls) {
      SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
      return nullptr;
    }
    const Placement p = Place((style & WS_CHILD) != 0, x, y, width, height);
    Window* w = NewWindow(cls, exStyle, style, p, parent, menuOrId, instance);
    if (!w) return nullptr;
    hwnd = w->handle;
    // Handlers see the resolved placement, not CW_USEDEFAULT, and the style as the caller gave it,
    // WS_VISIBLE included.
    cs = CREATESTRUCTW{param, instance, menuOrId, parent, p.cy, p.cx, p.y, p.x, static_cast<LONG>(style),
                       windowName, className, exStyle};
    if (!w->IsChild()) CreateNativeFor(w, windowName);
  }
  // Sent after the guard's block has ended, since the window procedure runs arbitrary code. From
  // here on the record may vanish, so the function keeps the handle and looks the window up again.
  if (!SendMessageW(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
    DiscardWindow(hwnd);
    return nullptr;
  }
  if (SendMessageW(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    // By now WM_NCCREATE has succeeded, so a refusal takes the full destruction path, WM_DESTROY
    // included, unlike the discard above.
    DestroyWindow(hwnd);
    return nullptr;
  }
  if (!IsWindow(hwnd)) return nullptr;
  // The window may have moved itself while it was created.
  RECT now{};
  {
    Guard hold(Lock());
    if (Window* w = Find(hwnd)) now = w->rect;
  }
  // A rect of 10, 20, 110, 70 gives WM_SIZE with 100 and 50, then WM_MOVE with 10 and 20. Each
  // value is cut to 16 bits to fit its half of lParam.
  SendMessageW(hwnd, WM_SIZE, SIZE_RESTORED,
               MAKELPARAM(static_cast<WORD>(now.right - now.left), static_cast<WORD>(now.bottom - now.top)));
  SendMessageW(hwnd, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(now.left), static_cast<WORD>(now.top)));
  if ((style & WS_VISIBLE) && IsWindow(hwnd)) ShowWindow(hwnd, SW_SHOW);
  // The size, move and show handlers can destroy the window as well, so the handle is checked once
  // more before it is returned.
  return IsWindow(hwnd) ? hwnd : nullptr;
}
