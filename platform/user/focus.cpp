// Focus, activation, the foreground window and the mouse capture.
#include "platform/kernel/errors.h"
#include "platform/user/input.h"
#include "platform/user/messages.h"
#include "platform/user/wm_focus.h"
#include "platform/user/wm_queue.h"

namespace z::user {

namespace {

// Windows that cannot take the focus: disabled or minimised, or inside such a one.
bool Blocked(Window* w) {
  // The climb ends at the first window that is not a child, so a disabled owner does not count.
  for (; w; w = w->IsChild() ? w->parent : nullptr) {
    if (w->style & (WS_DISABLED | WS_MINIMIZE)) return true;
  }
  return false;
}

bool CanActivate(HWND hwnd) {
  Guard hold(Lock());
  Window* w = Find(hwnd);
  return w && !w->IsChild() && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED) && !w->destroying;
}

}  // namespace

// Changes the active window of the calling thread's queue only; windows of other queues are
// refused. The new state is stored under the lock and the messages go out after it is released, so
// handlers already see the new window and may call back in.
void Activate(HWND top, WORD how) {
  HWND old = nullptr;
  {
    Guard hold(Lock());
    Window* w = Find(top);
    if (!w || w->IsChild() || w->queue != CurrentQueue()) return;
    auto q = w->queue;
    old = q->active;
    if (old == top) return;
    q->active = top;
  }
  if (old && IsWindow(old)) SendMessageW(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), reinterpret_cast<LPARAM>(top));
  // The old window's handler may have destroyed this one, hence the fresh check.
  if (IsWindow(top)) SendMessageW(top, WM_ACTIVATE, MAKEWPARAM(how, 0), reinterpret_cast<LPARAM>(old));
}

void Deactivate(HWND top) {
  HWND focus = nullptr;
  {
    Guard hold(Lock());
    auto q = CurrentQueue();
    if (q->active != top) return;
    q->active = nullptr;
    focus = q->focus;
  }
  SendMessageW(top, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), 0);
  {
    Guard hold(Lock());
    auto q = CurrentQueue();
    // The WM_ACTIVATE handler may have moved the focus or activated another window; its choice
    // then stands.
    if (q->focus != focus || q->active) return;
    q->focus = nullptr;
  }
  if (focus && IsWindow(focus)) SendMessageW(focus, WM_KILLFOCUS, 0, 0);
}

void DeactivateDestroyed(HWND top, HWND owner) {
  // The owner takes over with the usual messages; failing that, the record is cleared silently
  // below.
  if (owner && CanActivate(owner)) {
    Activate(owner, WA_ACTIVE);
    return;
  }
  Guard hold(Lock());
  auto q = CurrentQueue();
  if (q->active == top) q->active = nullptr;
}

}  // namespace z::user

using namespace z::user;

HWND SetFocus(HWND hwnd) {
  HWND old = nullptr;
  {
    Guard hold(Lock());
    auto q = CurrentQueue();
    if (hwnd) {
      Window* w = FindOrFail(hwnd);
      if (!w || w->queue != q || Blocked(w) || w->destroying) return nullptr;
      HWND top = TopLevelOf(w)->handle;
      if (q->active != top) {
        // Activate sends messages, which must not happen under the lock. Handlers may destroy the
        // window meanwhile, so w is not used again and the handle is looked up anew.
        hold.unlock();
        Activate(top, WA_ACTIVE);
        hold.lock();
        if (!Find(hwnd)) return nullptr;
      }
    }
    // Read only now, since an activation handler may itself have set the focus; if it chose this
    // window, no second pair of messages is sent.
    old = q->focus;
    if (old == hwnd) return old;
    q->focus = hwnd;
  }
  if (old && IsWindow(old)) SendMessageW(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
  if (hwnd && IsWindow(hwnd)) SendMessageW(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  return old;
}

HWND GetFocus() {
  Guard hold(Lock());
  return CurrentQueue()->focus;
}

HWND SetActiveWindow(HWND hwnd) {
  HWND old = GetActiveWindow();
  if (!hwnd) return old;
  {
    Guard hold(Lock());
    Window* w = FindOrFail(hwnd);
    if (!w) return nullptr;
    // A child stands for its top-level window, as Activate refuses children.
    hwnd = TopLevelOf(w)->handle;
  }
  Activate(hwnd, WA_ACTIVE);
  return old;
}

HWND GetActiveWindow() {
  Guard hold(Lock());
  return CurrentQueue()->active;
}

BOOL SetForegroundWindow(HWND hwnd) {
  if (z::display::NativeWindow foreign = ForeignNative(hwnd)) {
    return Display().ActivateNativeWindow(foreign) ? TRUE : FALSE;
  }
  z::display::NativeWindow native = 0;
  std::shared_ptr<Queue> owner;
  bool mine = false;
  {
    Guard hold(Lock());
    Window* w = FindOrFail(hwnd);
    if (!w) return FALSE;
    w = TopLevelOf(w);
    hwnd = w->handle;
    native = w->native;
    // The shared pointer keeps the queue alive once the lock is gone.
    owner = w->queue;
    mine = owner == CurrentQueue();
  }
  if (native) Display().ActivateNativeWindow(native);
  if (mine) {
    Activate(hwnd, WA_ACTIVE);
  } else {
    // Activate works on the calling thread's queue, so a window of another thread has to be
    // activated over there.
    RunOnThread(owner, [hwnd] { Activate(hwnd, WA_ACTIVE); });
  }
  return TRUE;
}

HWND GetForegroundWindow() {
  const z::display::NativeWindow active = Display().GetActiveNativeWindow();
  Guard hold(Lock());
  return HandleOfNative(active);
}

HWND SetCapture(HWND hwnd) {
  HWND old = nullptr;
  {
    Guard hold(Lock());
    auto q = CurrentQueue();
    Window* w = FindOrFail(hwnd);
    if (!w || w->queue != q) return nullptr;
    old = q->capture;
    q->capture = hwnd;
  }
  if (old && old != hwnd && IsWindow(old)) SendMessageW(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
  return old;
}

HWND GetCapture() {
  Guard hold(Lock());
  return CurrentQueue()->capture;
}

BOOL ReleaseCapture() {
  HWND old = nullptr;
  {
    Guard hold(Lock());
    auto q = CurrentQueue();
    old = q->capture;
    q->capture = nullptr;
  }
  // The capture is already empty here, so a handler may take it anew without losing it.
  if (old && IsWindow(old)) SendMessageW(old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}
