// DestroyWindow: owned windows first; the window leaves the screen; focus,
// capture and activation move away; WM_DESTROY goes to the window and then
// to its children (parents first), WM_NCDESTROY to the children and last to
// the window itself; then the record is freed.
#include <vector>

#include "platform/kernel/errors.h"
#include "platform/user/input.h"
#include "platform/user/messages.h"
#include "platform/user/paint.h"
#include "platform/user/wm_focus.h"
#include "platform/user/wm_native.h"
#include "platform/user/wm_queue.h"

namespace z::user {

namespace {

std::vector<HWND> ChildHandles(HWND hwnd) {
  Guard hold(Lock());
  std::vector<HWND> handles;
  if (Window* w = Find(hwnd)) {
    for (Window* c : w->children) handles.push_back(c->handle);
  }
  return handles;
}

std::vector<HWND> OwnedHandles(HWND hwnd) {
  Guard hold(Lock());
  std::vector<HWND> handles;
  for (Window* t : TopLevels()) {
    if (t->owner == hwnd) handles.push_back(t->handle);
  }
  return handles;
}

void MarkDestroying(Window* w) {
  w->destroying = true;
  for (Window* c : w->children) MarkDestroying(c);
}

bool Contains(Window* root, HWND hwnd) {
  for (Window* w = Find(hwnd); w; w = w->IsChild() ? w->parent : nullptr) {
    if (w == root) return true;
  }
  return false;
}

// Takes the window off the screen and moves input away from it.
void LeaveScreenAndInput(HWND hwnd) {
  HWND newFocus = nullptr;
  bool moveFocus = false, dropCapture = false, wasActive = false;
  HWND owner = nullptr;
  {
    Guard hold(Lock());
    Window* w = Find(hwnd);
    if (!w) return;
    MarkDestroying(w);
    auto q = CurrentQueue();
    if (w->IsChild()) {
      if (w->style & WS_VISIBLE) {
        const RECT area = w->rect;
        Window* parent = w->parent;
        w->style &= ~WS_VISIBLE;
        hold.unlock();
        InvalidateRect(parent->handle, &area, TRUE);
        hold.lock();
        w = Find(hwnd);
        if (!w) return;
      }
    } else {
      w->style &= ~WS_VISIBLE;
      DestroyNativeOf(w);
      owner = w->owner;
    }
    moveFocus = q->focus && Contains(w, q->focus);
    if (moveFocus) newFocus = w->IsChild() && !w->parent->destroying ? w->parent->handle : nullptr;
    dropCapture = q->capture && Contains(w, q->capture);
    wasActive = q->active == hwnd;
  }
  if (moveFocus) SetFocus(newFocus);
  if (dropCapture) ReleaseCapture();
  if (wasActive) DeactivateDestroyed(hwnd, owner);
}

void SendDestroy(HWND hwnd) {
  SendMessageW(hwnd, WM_DESTROY, 0, 0);
  for (HWND child : ChildHandles(hwnd)) SendDestroy(child);
}

void SendFinalAndFree(HWND hwnd) {
  for (HWND child : ChildHandles(hwnd)) SendFinalAndFree(child);
  SendMessageW(hwnd, WM_NCDESTROY, 0, 0);
  Guard hold(Lock());
  Window* w = Find(hwnd);
  if (!w) return;
  ForgetWindowMessages(hwnd);
  --w->cls->windows;
  RemoveWindow(w);
}

}  // namespace

// A window whose WM_NCCREATE refused: it only gets WM_NCDESTROY.
void DiscardWindow(HWND hwnd) {
  {
    Guard hold(Lock());
    Window* w = Find(hwnd);
    if (!w) return;
    MarkDestroying(w);
    DestroyNativeOf(w);
  }
  SendFinalAndFree(hwnd);
}

}  // namespace z::user

using namespace z::user;

BOOL DestroyWindow(HWND hwnd) {
  {
    Guard hold(Lock());
    Window* w = FindOrFail(hwnd);
    if (!w) return FALSE;
    if (w->queue != CurrentQueue()) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
    if (w->destroying) return TRUE;
  }
  for (HWND owned : OwnedHandles(hwnd)) DestroyWindow(owned);
  LeaveScreenAndInput(hwnd);
  SendDestroy(hwnd);
  SendFinalAndFree(hwnd);
  return TRUE;
}
