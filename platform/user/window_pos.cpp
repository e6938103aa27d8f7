// SetWindowPos and friends, window rectangles and coordinate mapping.
#include <algorithm>

#include "platform/kernel/errors.h"
#include "platform/user/messages.h"
#include "platform/user/rect.h"
#include "platform/user/window_pos.h"
#include "platform/user/wm_desktop.h"
#include "platform/user/wm_native.h"
#include "platform/user/wm_paint.h"

namespace z::user {

namespace {

// Changes window rectangles and stacking, and converts points between windows and the screen.
// SetWindowPos is the one path for changes: it copies the rectangle under the lock, lets the
// window amend the request in Ask without it, looks the window up again, has Apply store the
// result, and then reports it. The mapping functions hold the lock throughout and add or subtract
// client origins. Hit tests walk the window lists from the front, which is the top of the z-order,
// so the restacking helpers decide what they find.
void Unlink(std::vector<Window*>& list, Window* w) { list.erase(std::remove(list.begin(), list.end(), w), list.end()); }

// Moves a top-level window in the stacking order; topmost windows stay above the others.
void RestackTopLevel(Window* w, HWND after) {
  auto& tops = TopLevels();
  if (after == HWND_TOPMOST) w->exStyle |= WS_EX_TOPMOST;
  if (after == HWND_NOTOPMOST) w->exStyle &= ~WS_EX_TOPMOST;
  // w has to leave the list before firstPlain is searched: the erase would invalidate the
  // iterator, and w itself could be taken for the first plain window.
  Unlink(tops, w);
  const bool topmost = (w->exStyle & WS_EX_TOPMOST) != 0;
  auto firstPlain = std::find_if(tops.begin(), tops.end(), [](Window* t) { return !(t->exStyle & WS_EX_TOPMOST); });
  if (after == HWND_BOTTOM) {
    // With topmost T1, T2 and plain P1 in the list, a topmost w lands between T2 and P1, a plain
    // one after P1.
    tops.insert(topmost ? firstPlain : tops.end(), w);
  } else if (Window* a = Find(after); a && !a->IsChild() && a != w) {
    // a != w matters because w is already unlinked: find would give end(), and one past that is no
    // valid position.
    tops.insert(std::find(tops.begin(), tops.end(), a) + 1, w);
  } else {
    // HWND_TOP, HWND_TOPMOST and HWND_NOTOPMOST name no window, so they end up here, at the front
    // of w's own group.
    tops.insert(topmost ? tops.begin() : firstPlain, w);
  }
}

// Children have no topmost group, so the front is simply the top, and an insertAfter that is no
// sibling puts w there too. w->parent must be set.
void RestackChild(Window* w, HWND after) {
  auto& siblings = w->parent->children;
  Unlink(siblings, w);
  if (after == HWND_BOTTOM) {
    siblings.push_back(w);
  } else if (Window* a = Find(after); a && a->parent == w->parent && a != w) {
    siblings.insert(std::find(siblings.begin(), siblings.end(), a) + 1, w);
  } else {
    siblings.insert(siblings.begin(), w);
  }
}

// The change asked for, after WM_WINDOWPOSCHANGING had its say.
WINDOWPOS Ask(HWND hwnd, HWND after, int x, int y, int cx, int cy, UINT flags, const RECT& now) {
  WINDOWPOS pos{hwnd, after, x, y, std::max(0, cx), std::max(0, cy), flags};
  // Arguments the flags switch off are replaced by the current values, so the handler sees a full
  // rectangle and Apply can store all four numbers.
  if (flags & SWP_NOMOVE) pos.x = now.left, pos.y = now.top;
  if (flags & SWP_NOSIZE) pos.cx = now.right - now.left, pos.cy = now.bottom - now.top;
  // The handler gets a pointer to pos and may edit it, so the comparisons with the current
  // rectangle have to come afterwards.
  if (!(flags & SWP_NOSENDCHANGING)) SendMessageW(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
  // A move to where the window already is counts as no move, which spares Apply the work that
  // follows one.
  if (pos.x == now.left && pos.y == now.top) pos.flags |= SWP_NOMOVE;
  if (pos.cx == now.right - now.left && pos.cy == now.bottom - now.top) pos.flags |= SWP_NOSIZE;
  return pos;
}

// Applies the new rectangle and stacking (lock held).
void Apply(Window* w, const WINDOWPOS& pos) {
  const RECT old = w->rect;
  const bool visible = ReallyVisible(w);
  w->rect = RECT{pos.x, pos.y, pos.x + pos.cx, pos.y + pos.cy};
  const bool moved = !(pos.flags & SWP_NOMOVE), sized = !(pos.flags & SWP_NOSIZE);
  const bool restack = !(pos.flags & SWP_NOZORDER);
  if (restack) w->IsChild() ? RestackChild(w, pos.hwndInsertAfter) : RestackTopLevel(w, pos.hwndInsertAfter);
  if (w->IsChild()) {
    if (visible && (moved || sized || restack) && !(pos.flags & SWP_NOREDRAW)) {
      // old is in the parent's client coordinates, as a child's rectangle is, so it marks the area
      // the child may have uncovered.
      InvalidateLocked(w->parent, &old, true);
      InvalidateLocked(w, nullptr, true);
    }
    // The backing store and native window belong to top-level windows, so a child is finished
    // here.
    return;
  }
  if (sized) {
    ResizeStore(w);
    if (visible) InvalidateLocked(w, nullptr, true);
  }
  // SWP_FRAMECHANGED reaches the native window even when rectangle and stacking stay the same.
  if (moved || sized || restack || (pos.flags & SWP_FRAMECHANGED)) {
    ConfigureNative(w);
  }
}

// Lock held. A null handle means the screen, like the desktop handle, and has origin (0, 0); an
// unknown one fails with the error set by FindOrFail.
bool ScreenOrigin(HWND hwnd, POINT* origin) {
  if (!hwnd || hwnd == DesktopHandle()) {
    *origin = POINT{0, 0};
    return true;
  }
  Window* w = FindOrFail(hwnd);
  if (!w) return false;
  *origin = ClientOrigin(w);
  return true;
}

// Right and bottom edges are outside: a window from 10 to 20 holds 10 but not 20, so adjoining
// windows never both claim a pixel. p must be in the same coordinates as w->rect.
bool Contains(const Window* w, POINT p) {
  return p.x >= w->rect.left && p.x < w->rect.right && p.y >= w->rect.top && p.y < w->rect.bottom;
}

}  // namespace

Window* ChildAtPoint(Window* w, POINT p) {
  for (Window* c : w->children) {
    if ((c->style & WS_VISIBLE) && Contains(c, p)) {
      // A disabled child still covers the siblings beneath it: the search stops with its parent
      // instead of going on down the list.
      if (c->style & WS_DISABLED) return w;
      // Each level works in its own client coordinates: point (50, 40) in a child placed at (30,
      // 30) becomes (20, 10).
      return ChildAtPoint(c, POINT{p.x - c->rect.left, p.y - c->rect.top});
    }
  }
  return w;
}

Window* WindowAtScreenPoint(POINT p) {
  for (Window* top : TopLevels()) {
    if ((top->style & WS_VISIBLE) && Contains(top, p)) {
      return ChildAtPoint(top, POINT{p.x - top->rect.left, p.y - top->rect.top});
    }
  }
  return nullptr;
}

}  // namespace z::user

using namespace z::user;

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  RECT now{};
  {
    Guard hold(Lock());
    Window* w = FindOrFail(hwnd);
    if (!w) return FALSE;
    now = w->rect;
  }
  const WINDOWPOS pos = Ask(hwnd, insertAfter, x, y, cx, cy, flags, now);
  {
    Guard hold(Lock());
    // The handler in Ask may have destroyed the window, so the earlier pointer cannot be reused.
    Window* w = Find(hwnd);
    if (!w) return FALSE;
    Apply(w, pos);
  }
  if (flags & SWP_SHOWWINDOW) ShowWindow(hwnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
  if (flags & SWP_HIDEWINDOW) ShowWindow(hwnd, SW_HIDE);
  WINDOWPOS changed = pos;
  SendMessageW(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&changed));
  return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  return SetWindowPos(hwnd, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL BringWindowToTop(HWND hwnd) { return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

namespace {

// Windows have no non-client area here, so a window's rectangle is its client
// area: in screen coordinates, or from (0, 0) for the client rectangle.
BOOL ReadArea(HWND hwnd, LPRECT rect, bool onScreen) {
  if (!rect) return FALSE;
  Guard hold(Lock());
  if (hwnd == DesktopHandle()) {
    *rect = ScreenRect();
    return TRUE;
  }
  Window* w = FindOrFail(hwnd);
  if (!w) return FALSE;
  // The two rectangles differ in origin only: a 200 by 100 window at (30, 40) gives {30, 40, 230,
  // 140} on screen and {0, 0, 200, 100} as client area.
  const POINT origin = onScreen ? ClientOrigin(w) : POINT{0, 0};
  *rect = RECT{origin.x, origin.y, origin.x + w->Width(), origin.y + w->Height()};
  return TRUE;
}

}  // namespace

BOOL GetWindowRect(HWND hwnd, LPRECT rect) { return ReadArea(hwnd, rect, true); }

BOOL GetClientRect(HWND hwnd, LPRECT rect) { return ReadArea(hwnd, rect, false); }

BOOL ClientToScreen(HWND hwnd, LPPOINT point) {
  if (!point) return FALSE;
  Guard hold(Lock());
  POINT origin{};
  if (!ScreenOrigin(hwnd, &origin)) return FALSE;
  point->x += origin.x;
  point->y += origin.y;
  return TRUE;
}

BOOL ScreenToClient(HWND hwnd, LPPOINT point) {
  if (!point) return FALSE;
  Guard hold(Lock());
  POINT origin{};
  if (!ScreenOrigin(hwnd, &origin)) return FALSE;
  point->x -= origin.x;
  point->y -= origin.y;
  return TRUE;
}

int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
  Guard hold(Lock());
  POINT a{}, b{};
  if (!ScreenOrigin(from, &a) || !ScreenOrigin(to, &b)) return 0;
  // From a window at (100, 50) to one at (30, 80) the offset is (70, -30), so point (5, 5) becomes
  // (75, -25).
  const int dx = a.x - b.x, dy = a.y - b.y;
  for (UINT i = 0; points && i < count; ++i) {
    points[i].x += dx;
    points[i].y += dy;
  }
  // Two windows with the same origin also return 0; the cleared error tells that apart from an
  // unknown handle.
  SetLastError(ERROR_SUCCESS);
  return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}

HWND WindowFromPoint(POINT screenPoint) {
  Guard hold(Lock());
  Window* w = WindowAtScreenPoint(screenPoint);
  return w ? w->handle : nullptr;
}

// Looks at direct children only and, unlike ChildAtPoint, counts hidden and disabled ones. Outside
// the client area the answer is null; inside it but on no child, the parent itself.
HWND ChildWindowFromPoint(HWND parent, POINT clientPoint) {
  Guard hold(Lock());
  Window* w = FindOrFail(parent);
  if (!w) return nullptr;
  if (clientPoint.x < 0 || clientPoint.y < 0 || clientPoint.x >= w->Width() || clientPoint.y >= w->Height()) {
    return nullptr;
  }
  for (Window* c : w->children) {
    if (Contains(c, clientPoint)) return c->handle;
  }
  return parent;
}
