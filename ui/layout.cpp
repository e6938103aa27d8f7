// Moving and stretching groups of dialog items relative to the dialog or to
// another item, so one template serves portrait, landscape and square screens.
#include <algorithm>
#include <optional>

#include "platform/gdi/gdi.h"
#include "ui/dialog.h"

namespace {
// Least height kept free at the bottom of the screen, even if the system reports a lower menu.
constexpr int kMinMenuBarHeight = 26;

RECT ScreenRect(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return r;
}

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

// The union of the screen rectangles of the listed items that exist.
std::optional<RECT> GroupBox(const Dialog& dialog, const int* items) {
  std::optional<RECT> box;
  for (const int* id = items; *id; ++id) {
    HWND item = dialog.Item(*id);
    if (!item) continue;
    const RECT r = ScreenRect(item);
    if (!box) {
      box = r;
      continue;
    }
    box->left = std::min(box->left, r.left);
    box->top = std::min(box->top, r.top);
    box->right = std::max(box->right, r.right);
    box->bottom = std::max(box->bottom, r.bottom);
  }
  return box;
}

// The dialog's screen rectangle, ending above the menu bar.
RECT DialogArea(HWND dialog) {
  RECT d = ScreenRect(dialog);
  const int bar = std::max(GetSystemMetrics(SM_CYMENU), kMinMenuBarHeight);
  // On a screen 320 high with a 26-pixel bar, a dialog reaching 320 is treated as ending at 294,
  // while one ending at 200 keeps its bottom.
  d.bottom = std::min<LONG>(d.bottom, GetSystemMetrics(SM_CYSCREEN) - bar);
  return d;
}

std::optional<RECT> ItemRect(const Dialog& dialog, int id) {
  HWND item = dialog.Item(id);
  if (!item) return std::nullopt;
  return ScreenRect(item);
}

// Rules 1 and 2 take y as a distance from the dialog's top or bottom, 3 centres and ignores y, and
// 4 and 5 take y as the id of an item to align with. An unknown rule or an absent reference item
// keeps the present top. Rule 2 with bottom 294, y 10 and a box 40 high gives 244.
LONG NewTop(UINT rule, int y, const RECT& box, const RECT& d, const Dialog& dialog) {
  switch (rule) {
    case 1: return d.top + y;
    case 2: return d.bottom - y - Height(box);
    case 3: return d.top + (Height(d) - Height(box)) / 2;
    case 4: if (auto r = ItemRect(dialog, y)) return r->top; break;
    case 5: if (auto r = ItemRect(dialog, y)) return r->bottom - Height(box); break;
  }
  return box.top;
}

// The same rules for x, with the flag bits left unshifted: 0x32 centres horizontally and measures
// y from the bottom.
LONG NewLeft(UINT rule, int x, const RECT& box, const RECT& d, const Dialog& dialog) {
  switch (rule) {
    case 0x10: return d.left + x;
    case 0x20: return d.right - x - Width(box);
    case 0x30: return d.left + (Width(d) - Width(box)) / 2;
    case 0x40: if (auto r = ItemRect(dialog, x)) return r->left; break;
    case 0x50: if (auto r = ItemRect(dialog, x)) return r->right - Width(box); break;
  }
  return box.left;
}

// Rectangles are computed in screen coordinates, but SetWindowPos places a child relative to its
// parent's client area.
POINT ClientCorner(HWND dialog, LONG x, LONG y) {
  POINT p{x, y};
  ScreenToClient(dialog, &p);
  return p;
}
}  // namespace

// The id list ends with 0, and ids without an item are skipped. The result is 0 when no listed
// item exists or nothing has to move.
BOOL Dialog::MoveControlGroup(UINT flags, int x, int y, const int* items) {
  if (!items) return 1;
  const auto box = GroupBox(*this, items);
  if (!box) return 0;
  const RECT d = DialogArea(window_);
  // One offset, taken from the group's union box, is applied to each item, so their spacing
  // survives. With lefts of 10 and 60, rule 0x10, x 20 and the dialog at 0, dx is 10 and the items
  // land at 20 and 70.
  const LONG dy = NewTop(flags & 0x0F, y, *box, d, *this) - box->top;
  const LONG dx = NewLeft(flags & 0xF0, x, *box, d, *this) - box->left;
  if (!dx && !dy) return 0;
  for (const int* id = items; *id; ++id) {
    HWND item = Item(*id);
    if (!item) continue;
    const RECT r = ScreenRect(item);
    const POINT p = ClientCorner(window_, r.left + dx, r.top + dy);
    SetWindowPos(item, nullptr, p.x, p.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  }
  return 1;
}

BOOL Dialog::StretchControlGroup(UINT flags, int x, int y, const int* items) {
  if (!items) return 1;
  const auto box = GroupBox(*this, items);
  if (!box) return 0;
  const RECT d = DialogArea(window_);
  const UINT vertical = flags & 0x0F;
  const UINT horizontal = flags & 0xF0;
  LONG height = Height(*box);
  // Rule 1 moves the top edge and keeps the bottom; rule 2 does the reverse. Other values leave
  // the height alone.
  if (vertical == 1) height = box->bottom - d.top - y;
  if (vertical == 2) height = d.bottom - box->top - y;
  LONG width = Width(*box);
  if (horizontal == 0x10) width = box->right - d.left - x;
  // For a box from 10 to 110, a dialog right of 240 and x 10, the width becomes 220, so the box
  // ends at 230.
  if (horizontal == 0x20) width = d.right - box->left - x;
  const LONG dw = width - Width(*box);
  const LONG dh = height - Height(*box);
  if (!dw && !dh) return 0;
  // Each item receives the whole change in size, not a share of it; a negative change shrinks it.
  for (const int* id = items; *id; ++id) {
    HWND item = Item(*id);
    if (!item) continue;
    const RECT r = ScreenRect(item);
    // Moving the left edge by the growth pins the right one: left 30, width 50 and dw 20 give left
    // 10, width 70, still ending at 80.
    const LONG left = r.left - (horizontal == 0x10 ? dw : 0);
    const LONG top = r.top - (vertical == 1 ? dh : 0);
    const POINT p = ClientCorner(window_, left, top);
    SetWindowPos(item, nullptr, p.x, p.y, Width(r) + dw, Height(r) + dh, SWP_NOZORDER);
  }
  return 1;
}

BOOL Dialog::MoveControl(UINT flags, int x, int y, int item_id) {
  // The closing 0 ends the one-item list.
  const int items[] = {item_id, 0};
  return MoveControlGroup(flags, x, y, items);
}

BOOL Dialog::StretchControl(UINT flags, int x, int y, int item_id) {
  const int items[] = {item_id, 0};
  return StretchControlGroup(flags, x, y, items);
}
