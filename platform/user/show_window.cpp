// ShowWindow and EnableWindow.
#include "platform/user/input.h"
#include "platform/user/messages.h"
#include "platform/user/wm_focus.h"
#include "platform/user/wm_native.h"
#include "platform/user/wm_paint.h"
#include "platform/user/wm_queue.h"

namespace z::user {

namespace {

// SW_MINIMIZE hides the window just as SW_HIDE does; every other command shows it.
bool Shows(int command) { return command != SW_HIDE && command != SW_MINIMIZE; }

bool Activates(int command) {
  return command != SW_SHOWNA && command != SW_SHOWNOACTIVATE && command != SW_SHOWMINNOACTIVE && Shows(command);
}

// Climbs from the focus window through its parents, so the window itself counts as inside. The
// climb ends at the top-level window; owners are not followed.
bool FocusInside(Window* w, HWND focus) {
  for (Window* f = Find(focus); f; f = f->IsChild() ? f->parent : nullptr) {
    if (f == w) return true;
  }
  return false;
}

BOOL ShowForeign(HWND hwnd, int command) {
  const BOOL was = IsWindowVisible(hwnd);
  Display().ShowNativeWindow(ForeignNative(hwnd), Shows(command));
  return was;
}

// Changes the visible bit and what follows from it (lock held). Returns what
// must happen once the lock is released.
struct AfterShow {
  HWND newFocus = nullptr;
  // A flag of its own, because a null newFocus is a real target: hiding a top-level window that
  // holds the focus leaves no window focused.
  bool moveFocus = false;
  bool wasActive = false;
  HWND owner = nullptr;
};

AfterShow ApplyVisibility(Window* w, bool show) {
  AfterShow after;
  if (show) {
    // The bit must be set first, since InvalidateLocked ignores a window that is not really
    // visible.
    w->style |= WS_VISIBLE;
    InvalidateLocked(w, nullptr, true);
    if (!w->IsChild()) Display().ShowNativeWindow(w->native, true);
    return after;
  }
  w->style &= ~WS_VISIBLE;
  auto q = CurrentQueue();
  after.moveFocus = q->focus && FocusInside(w, q->focus);
  if (w->IsChild()) {
    // A child's rect is in its parent's coordinates, so this marks the uncovered part of the
    // parent and any siblings there. The child is already hidden and is skipped.
    InvalidateLocked(w->parent, &w->rect, true);
    after.newFocus = w->parent->handle;
  } else {
    Display().ShowNativeWindow(w->native, false);
    after.wasActive = q->active == w->handle;
    after.owner = w->owner;
  }
  return after;
}

}  // namespace

}  // namespace z::user

using namespace z::user;

BOOL ShowWindow(HWND hwnd, int command) {
  if (ForeignNative(hwnd)) return ShowForeign(hwnd, command);
  const bool show = Shows(command);
  bool was = false, topLevel = false, activatable = false;
  z::display::NativeWindow native = 0;
  {
    Guard hold(Lock());
    Window* w = FindOrFail(hwnd);
    if (!w) return FALSE;
    was = (w->style & WS_VISIBLE) != 0;
    topLevel = !w->IsChild();
    activatable = topLevel && !(w->exStyle & WS_EX_NOACTIVATE) && !(w->style & WS_DISABLED);
    native = w->native;
  }
  if (show != was) {
    // Sent only on a real change, before the visible bit is altered. The lock is free here and the
    // procedure may destroy the window, hence the new lookup below.
    SendMessageW(hwnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
    AfterShow after;
    {
      Guard hold(Lock());
      Window* w = Find(hwnd);
      if (!w) return was ? TRUE : FALSE;
      after = ApplyVisibility(w, show);
    }
    if (after.moveFocus) SetFocus(after.newFocus);
    if (after.wasActive) DeactivateDestroyed(hwnd, after.owner);
  }
  // This runs even if the window was already visible, so SW_SHOW also activates a window that is
  // on screen. Children never qualify.
  if (show && activatable && Activates(command)) {
    Display().ActivateNativeWindow(native);
    Activate(hwnd, WA_ACTIVE);
  }
  return was ? TRUE : FALSE;
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
  bool wasDisabled = false, moveFocus = false, dropCapture = false;
  {
    Guard hold(Lock());
    Window* w = FindOrFail(hwnd);
    if (!w) return FALSE;
    wasDisabled = (w->style & WS_DISABLED) != 0;
    // Nothing to do when the state already matches: disabling a disabled window compares true with
    // true and returns TRUE without sending WM_ENABLE.
    if (wasDisabled == !enable) return wasDisabled ? TRUE : FALSE;
    if (enable) {
      w->style &= ~WS_DISABLED;
    } else {
      w->style |= WS_DISABLED;
      auto q = CurrentQueue();
      // Focus or capture held by any descendant counts too, and both are given up before WM_ENABLE
      // is sent.
      moveFocus = q->focus && FocusInside(w, q->focus);
      dropCapture = q->capture && FocusInside(w, q->capture);
    }
  }
  if (moveFocus) SetFocus(nullptr);
  if (dropCapture) ReleaseCapture();
  SendMessageW(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
  return wasDisabled ? TRUE : FALSE;
}
