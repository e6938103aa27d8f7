// Invalidation, WM_PAINT and the device contexts of windows. Windows draw
// into their top-level window's backing store; what was drawn is shown when
// the last window of that top-level window has painted, or at ReleaseDC.
#include <algorithm>

#include "platform/gdi/dc.h"
#include "platform/gdi/surface.h"
#include "platform/kernel/errors.h"
#include "platform/user/messages.h"
#include "platform/user/paint.h"
#include "platform/user/rect.h"
#include "platform/user/wm_desktop.h"
#include "platform/user/wm_native.h"
#include "platform/user/wm_paint.h"
#include "platform/user/wm_queue.h"

namespace z::user {

namespace {

// Client coordinates start at 0,0, so width and height serve directly as the exclusive right and
// bottom edges.
RECT ClientArea(const Window* w) { return RECT{0, 0, w->Width(), w->Height()}; }

// A hidden window ends the search for its whole subtree, so a flag left on a child of a hidden
// parent cannot hold back presenting.
bool NeedsPaintBelow(const Window* w) {
  if (!(w->style & WS_VISIBLE)) return false;
  if (w->needsPaint) return true;
  return std::any_of(w->children.begin(), w->children.end(), NeedsPaintBelow);
}

// Parents before children, lower siblings before the ones above them.
const Window* FirstToPaint(const Window* w, const Queue& q, HWND filter) {
  if (!(w->style & WS_VISIBLE)) return nullptr;
  // A window of another queue is passed over, but its children are still searched, since each
  // window carries its own queue.
  if (w->needsPaint && w->queue.get() == &q && MatchesFilter(filter, 0, 0, w->handle, WM_PAINT)) return w;
  for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) {
    if (const Window* found = FirstToPaint(*it, q, filter)) return found;
  }
  return nullptr;
}

// A context on the window's part of the store (lock held); null without a store.
HDC SurfaceContext(Window* w, const RECT* limit) {
  Window* top = TopLevelOf(w);
  if (!top->store) return nullptr;
  const POINT origin = OriginInTopLevel(w);
  RECT clip = VisibleInTopLevel(w);
  if (limit) {
    // The limit arrives in client coordinates and the clip is in top-level ones: {10,10,50,50} in
    // a window whose origin is (100,20) becomes {110,30,150,70} before the two are intersected.
    // Without overlap the clip is empty, and the context is still created but can draw nothing.
    RECT area = *limit;
    OffsetRect(&area, origin.x, origin.y);
    IntersectRect(&clip, &clip, &area);
  }
  z::gdi::SurfaceTarget target{top->store->Buffer(), origin, clip};
  HDC dc = z::gdi::CreateSurfaceDC(target, w->handle);
  if (dc) top->store->liveDCs.push_back(dc);
  return dc;
}

// Ends a window context: what it drew is shown (now, or when the top-level
// window has no painting left to do).
void FinishContext(HDC dc, bool presentNow) {
  // The drawn area and the owner are read first because DeleteDC ends the context. The owner is
  // looked up again by handle, as the window may have been destroyed since the context was made;
  // then the context is only deleted.
  const RECT drawn = z::gdi::TakeDrawnRect(dc);
  const HWND owner = z::gdi::SurfaceDCOwner(dc);
  {
    Guard hold(Lock());
    Window* w = Find(owner);
    Window* top = w ? TopLevelOf(w) : nullptr;
    if (top && top->store) {
      auto& live = top->store->liveDCs;
      live.erase(std::remove(live.begin(), live.end(), dc), live.end());
      MarkDirty(top, drawn);
      // If a parent and two children all need painting, the first two EndPaint calls only add to
      // the dirty area and the third presents it all together.
      if (presentNow || !NeedsPaintBelow(top)) PresentDirty(top);
    }
  }
  DeleteDC(dc);
}

// Sends WM_PAINT directly, parent first and then the children. Child handles are copied under the
// lock because window procedures run without it and may destroy windows; each recursive call looks
// its handle up again.
void PaintNow(HWND hwnd) {
  bool paint = false;
  std::vector<HWND> children;
  {
    Guard hold(Lock());
    Window* w = Find(hwnd);
    if (!w || !(w->style & WS_VISIBLE)) return;
    paint = w->needsPaint;
    for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) children.push_back((*it)->handle);
  }
  if (paint) SendMessageW(hwnd, WM_PAINT, 0, 0);
  for (HWND child : children) PaintNow(child);
}

}  // namespace

// The caller holds the lock. The area is in the window's own client coordinates and null means all
// of it; a window that is not really visible, or an area outside the client area, leaves
// everything unchanged.
void InvalidateLocked(Window* w, const RECT* area, bool erase) {
  if (!ReallyVisible(w)) return;
  RECT r = ClientArea(w);
  if (area && !IntersectRect(&r, area, &r)) return;
  if (w->needsPaint) {
    // The union is a bounding box: {0,0,10,10} and {50,50,60,60} become {0,0,60,60}, including the
    // untouched space between them.
    UnionRect(&w->update, &w->update, &r);
  } else {
    w->update = r;
  }
  w->needsPaint = true;
  // An erase request stays until it is consumed or validated; a later call without erase does not
  // cancel it.
  w->needsErase = w->needsErase || erase;
  for (Window* c : w->children) {
    RECT inChild = r;
    // Moves the area into the child's coordinates: {30,30,80,80} for a child at (20,10) becomes
    // {10,20,60,70}, which the recursive call cuts to the child's size.
    OffsetRect(&inChild, -c->rect.left, -c->rect.top);
    InvalidateLocked(c, &inChild, erase);
  }
  Wake(*w->queue);
}

HWND NextWindowToPaint(const Queue& q, HWND filter) {
  const auto& tops = TopLevels();
  for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
    if (const Window* w = FirstToPaint(*it, q, filter)) return w->handle;
  }
  return nullptr;
}

}  // namespace z::user

using namespace z::user;

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
  Guard hold(Lock());
  if (!hwnd || hwnd == DesktopHandle()) {
    // With no window or the desktop, the rectangle is ignored and each top-level window is
    // invalidated whole.
    for (Window* top : TopLevels()) InvalidateLocked(top, nullptr, erase != FALSE);
    return TRUE;
  }
  Window* w = FindOrFail(hwnd);
  if (!w) return FALSE;
  InvalidateLocked(w, rect, erase != FALSE);
  return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
  Guard hold(Lock());
  Window* w = FindOrFail(hwnd);
  if (!w) return FALSE;
  // The union equals the given rectangle only when that rectangle contains the update area. With
  // update {10,10,20,20}, validating {0,0,50,50} clears it, while {0,0,15,15} gives the union
  // {0,0,20,20} and leaves it unchanged.
  RECT covered{};
  // The update area is kept as one rectangle: it goes when all of it is validated.
  if (!rect || (UnionRect(&covered, rect, &w->update) && EqualRect(&covered, rect))) {
    w->needsPaint = false;
    w->needsErase = false;
    w->update = RECT{};
  }
  return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL erase) {
  bool eraseNow = false;
  {
    Guard hold(Lock());
    Window* w = FindOrFail(hwnd);
    if (!w) return FALSE;
    if (rect) *rect = w->needsPaint ? w->update : RECT{};
    if (!w->needsPaint) return FALSE;
    eraseNow = erase && w->needsErase;
    // Cleared before the message goes out, so that BeginPaint does not erase a second time. The
    // window still needs painting afterwards.
    if (eraseNow) w->needsErase = false;
  }
  if (eraseNow) {
    HDC dc = GetDC(hwnd);
    SendMessageW(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    ReleaseDC(hwnd, dc);
  }
  return TRUE;
}

BOOL UpdateWindow(HWND hwnd) {
  if (!IsWindow(hwnd)) return FALSE;
  PaintNow(hwnd);
  return TRUE;
}

BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN, UINT flags) {
  // Invalidation comes before the update so that UpdateWindow already finds the new area.
  // RDW_ERASENOW takes the same full painting path as RDW_UPDATENOW.
  if (flags & RDW_INVALIDATE) InvalidateRect(hwnd, rect, (flags & RDW_ERASE) ? TRUE : FALSE);
  if (flags & RDW_VALIDATE) ValidateRect(hwnd, rect);
  if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) UpdateWindow(hwnd);
  return TRUE;
}

HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT ps) {
  if (!ps) return nullptr;
  *ps = PAINTSTRUCT{};
  bool erase = false;
  {
    Guard hold(Lock());
    Window* w = FindOrFail(hwnd);
    if (!w) return nullptr;
    const RECT area = w->needsPaint ? w->update : RECT{};
    erase = w->needsErase;
    // The state is cleared before any drawing, so an InvalidateRect made while painting starts a
    // new update area and leads to another WM_PAINT. If nothing needed painting, the area is empty
    // and drawing is clipped away.
    w->needsPaint = w->needsErase = false;
    w->update = RECT{};
    ps->rcPaint = area;
    ps->hdc = SurfaceContext(w, &area);
  }
  if (!ps->hdc) return nullptr;
  // Sent without the lock and with the clipped paint context, so erasing stays inside the update
  // area. A zero result sets fErase, which leaves the background to the caller.
  if (erase) ps->fErase = SendMessageW(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(ps->hdc), 0) ? FALSE : TRUE;
  return ps->hdc;
}

BOOL EndPaint(HWND, const PAINTSTRUCT* ps) {
  if (!ps || !ps->hdc) return FALSE;
  FinishContext(ps->hdc, false);
  return TRUE;
}

HDC GetDC(HWND hwnd) {
  if (!hwnd || hwnd == DesktopHandle()) return z::gdi::CreateScreenDC();
  Guard hold(Lock());
  Window* w = FindOrFail(hwnd);
  return w ? SurfaceContext(w, nullptr) : nullptr;
}

HDC GetWindowDC(HWND hwnd) { return GetDC(hwnd); }

int ReleaseDC(HWND, HDC dc) {
  if (!dc) return 0;
  // A context without an owner window has no backing store to present, so it is just deleted.
  if (!z::gdi::SurfaceDCOwner(dc)) return DeleteDC(dc);
  FinishContext(dc, true);
  return 1;
}
