/*
 * Lets the user move or resize a rectangle with the mouse inside a message loop of its own. Frame
 * and handles are drawn by inverting pixels, so drawing the same figure twice removes it;
 * everything here depends on erasing exactly what was drawn. A press is matched to a handle or the
 * inside, then each mouse message changes the rectangle, reports the change and redraws. The last
 * drawn figure is a global shared by all trackers, so only one figure at a time can be erased
 * correctly.
 */
#include "shell/selection_tracker.h"

#include <cmath>

#include "platform/gdi/gdi.h"
#include "platform/kernel/resources.h"
#include "platform/user/user.h"
#include "ui/app_instance.h"

// The normalized figure now on the screen, or all zeros when there is none.
RECT LastDrawnRect{};

namespace {

constexpr int kIconSize = 32;
constexpr int kLargestCoordinate = 16000;  // larger ones are points left of or above the window

// Tests for the "nothing drawn" mark, not for a zero area: a flat rectangle elsewhere is not
// empty.
bool Empty(const RECT& r) { return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0; }

int BorderWidth() { return GetSystemMetrics(SM_CXBORDER); }

// Leaves the value alone when the limits are equal (no limit).
LONG Clamp(LONG value, LONG lowest, LONG highest) {
  if (lowest == highest) return value;
  if (value < lowest) return lowest;
  if (value > highest) return highest;
  return value;
}

// The moved rectangle's start on one axis: kept within the limits when the
// room between them exceeds the size, else at the lower limit.
LONG PlaceMoved(LONG start, LONG lowest, LONG highest, int size) {
  if (lowest == highest) return start;
  // Limits 0 to 100 and size 30: a start of 90 becomes 70. With size 120, or exactly 100, the
  // start is 0.
  if (highest - lowest - size > 0) return Clamp(start, lowest, highest - size);
  return lowest;
}

void InvertSquare(HDC dc, int x, int y, int radius) {
  // DSTINVERT works on the destination alone, so no source DC is needed, and a second call
  // restores the pixels.
  BitBlt(dc, x - radius, y - radius, 2 * radius, 2 * radius, nullptr, 0, 0, DSTINVERT);
}

// The point of a mouse message, with the far and negative values taken as 0.
POINT MessagePoint(LPARAM lParam) {
  // Coordinates arrive as unsigned words: -5 reads as 65531, exceeds 16000 and becomes 0.
  const auto axis = [](WORD v) { return v > kLargestCoordinate ? 0 : static_cast<LONG>(v); };
  return POINT{axis(LOWORD(static_cast<DWORD_PTR>(lParam))), axis(HIWORD(static_cast<DWORD_PTR>(lParam)))};
}

}  // namespace

SelectionTracker::SelectionTracker()
    : minWidth(10 * BorderWidth()),
      minHeight(10 * BorderWidth()),
      flags(kTrackMovable | kTrackHandles | kTrackFocusFrame),
      handleRadius(5 * BorderWidth()) {}

SelectionTracker::SelectionTracker(const RECT& from, int trackFlags)
    : rect(from), flags(trackFlags), handleRadius(5 * BorderWidth()) {
  minWidth = minHeight = 2 * handleRadius;
  if (flags & kTrackCentreIcon) icon = LoadIconW(AppInstance(), MAKEINTRESOURCEW(kTrackerIconId));
}

SelectionTracker::~SelectionTracker() {
  if (icon) DestroyIcon(icon);
}

// Does nothing here. DragStep calls it with the previous rectangle, and 1 at the button's release
// or 0 during the drag; rect already holds the new one and is read again for the redraw.
void SelectionTracker::OnChange(const RECT*, int) {}

void SelectionTracker::NormalizeRect(RECT* r) {
  if (r->left > r->right) std::swap(r->left, r->right);
  if (r->top > r->bottom) std::swap(r->top, r->bottom);
}

void SelectionTracker::GetNormalizedRect(RECT* out) const {
  *out = rect;
  NormalizeRect(out);
}

bool SelectionTracker::Near(int x, int y, int px, int py) const {
  const int h = handleRadius;
  // Both ends count: with radius 5 a handle at 100 is hit from 95 to 105.
  return px - h <= x && x <= px + h && py - h <= y && y <= py + h;
}

int SelectionTracker::HitTest(int x, int y) const {
  RECT r;
  GetNormalizedRect(&r);
  // Handles are tested before the inside and corners before sides, so where they overlap on a
  // small figure, resizing wins over moving and a corner over a side.
  if (flags & kTrackHandles) {
    if (Near(x, y, r.left, r.top)) return kHitTopLeft;
    if (Near(x, y, r.left, r.bottom)) return kHitBottomLeft;
    if (Near(x, y, r.right, r.top)) return kHitTopRight;
    if (Near(x, y, r.right, r.bottom)) return kHitBottomRight;
    if (!(flags & kTrackCornersOnly)) {
      const int mx = r.left + (r.right - r.left) / 2, my = r.top + (r.bottom - r.top) / 2;
      if (Near(x, y, mx, r.top)) return kHitTop;
      if (Near(x, y, r.left, my)) return kHitLeft;
      if (Near(x, y, mx, r.bottom)) return kHitBottom;
      if (Near(x, y, r.right, my)) return kHitRight;
    }
  }
  // PtInRect leaves out the right and bottom edges.
  if ((flags & kTrackMovable) && PtInRect(&rect, POINT{x, y})) return kHitInside;
  return kHitNone;
}

// The icon is drawn, not inverted, so erasing leaves it: Redraw invalidates
// its square instead.
void SelectionTracker::DrawCentreIcon(HDC dc, const RECT& figure) const {
  if (!(flags & kTrackMovable) || !(flags & kTrackCentreIcon) || !icon) return;
  // The icon appears only when the figure is larger than it in both directions. For a figure from
  // 0 to 100 it starts at 100 / 2 - 16 = 34.
  if (figure.right - figure.left <= kIconSize || figure.bottom - figure.top <= kIconSize) return;
  const int x = (figure.left + figure.right) / 2 - kIconSize / 2, y = (figure.top + figure.bottom) / 2 - kIconSize / 2;
  const int mode = SetROP2(dc, R2_NOT);
  DrawIconEx(dc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL);
  SetROP2(dc, mode);
}

void SelectionTracker::DrawHandles(HDC dc, const RECT& f) const {
  // handlesShown must be the same when a figure is drawn and when it is erased, or inverted
  // squares stay behind. Erase first, then change it, then draw.
  if (!(flags & kTrackHandles) || !handlesShown) return;
  const int h = handleRadius;
  InvertSquare(dc, f.left, f.top, h);
  InvertSquare(dc, f.left, f.bottom, h);
  InvertSquare(dc, f.right, f.top, h);
  InvertSquare(dc, f.right, f.bottom, h);
  if (flags & kTrackCornersOnly) return;
  InvertSquare(dc, f.left + (f.right - f.left) / 2, f.top, h);
  InvertSquare(dc, f.left, f.top + (f.bottom - f.top) / 2, h);
  InvertSquare(dc, f.right - (f.right - f.left) / 2, f.bottom, h);
  InvertSquare(dc, f.right, f.bottom - (f.bottom - f.top) / 2, h);
}

void SelectionTracker::DrawFrame(HDC dc, BOOL erase) {
  if (hiddenWindow) ShowWindow(hiddenWindow, SW_HIDE);
  RECT figure;
  if (erase) {
    // Erases where the figure was last drawn, because rect may have changed since. Clearing the
    // record makes a second erase do nothing.
    figure = LastDrawnRect;
    LastDrawnRect = RECT{};
  } else {
    GetNormalizedRect(&figure);
    LastDrawnRect = figure;
  }
  // Erasing with nothing on the screen is skipped, as inverting would draw a figure instead.
  if (!erase || !Empty(figure)) DrawFigure(dc, figure, erase);
  if (hiddenWindow) ShowWindow(hiddenWindow, SW_SHOW);
}

void SelectionTracker::DrawFigure(HDC dc, const RECT& figure, BOOL erase) const {
  if (!erase) DrawCentreIcon(dc, figure);
  if (flags & kTrackFocusFrame) {
    // DrawFocusRect inverts as well, so the same call draws and erases. It takes precedence when
    // both frame flags are set.
    DrawFocusRect(dc, &figure);
  } else if (flags & kTrackInvertFrame) {
    const int mode = SetROP2(dc, R2_NOT);
    HGDIOBJ pen = SelectObject(dc, GetStockObject(BLACK_PEN));
    // The hollow brush keeps the inside of the rectangle untouched; only the outline is inverted.
    HGDIOBJ brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, figure.left, figure.top, figure.right, figure.bottom);
    SelectObject(dc, brush);
    SelectObject(dc, pen);
    SetROP2(dc, mode);
  }
  DrawHandles(dc, figure);
}

void SelectionTracker::DrawOnWindow(HWND window, BOOL erase) {
  HDC dc = GetWindowDC(window);
  if (!dc) return;
  DrawFrame(dc, erase);
  ReleaseDC(window, dc);
}

void SelectionTracker::Redraw(HWND window, HDC dc) {
  if ((flags & kTrackMovable) && (flags & kTrackCentreIcon)) {
    // Worked out before the erasing call below, which sets LastDrawnRect to zeros.
    const LONG cx = (LastDrawnRect.left + LastDrawnRect.right) / 2, cy = (LastDrawnRect.top + LastDrawnRect.bottom) / 2;
    const RECT square{cx - kIconSize / 2, cy - kIconSize / 2, cx + kIconSize / 2, cy + kIconSize / 2};
    InvalidateRect(window, &square, FALSE);
  }
  DrawFrame(dc, TRUE);
  DrawFrame(dc, FALSE);
}

void SelectionTracker::DragStep(const MSG& msg, HWND window, HDC dc, int code, POINT* last, SIZE size,
                                BOOL allowInverted) {
  const POINT now = MessagePoint(msg.lParam);
  RECT moved = rect;
  // The step is measured from the previous message, not from the press. The size is the one from
  // the start of the drag, so a moved rectangle cannot shrink or grow along the way.
  ApplyDrag(code, &moved, bounds, now.x - last->x, now.y - last->y, size.cx, size.cy, allowInverted,
            (flags & kTrackCornersOnly) != 0);
  *last = now;
  const bool lifted = msg.message == WM_LBUTTONUP;
  // An unchanged rectangle is not redrawn, which avoids flicker, but the release goes on
  // regardless so that OnChange gets its final call.
  if (EqualRect(&moved, &rect) && !lifted) return;
  const RECT previous = rect;
  rect = moved;
  OnChange(&previous, lifted ? 1 : 0);
  Redraw(window, dc);
}

// Gives true to keep the drag going. Keys other than Escape are swallowed, and messages not
// handled here are dispatched, so painting and timers continue.
bool SelectionTracker::TrackMessage(const MSG& msg, HWND window, HDC dc, int code, POINT* last, SIZE size,
                                    BOOL allowInverted) {
  switch (msg.message) {
    case WM_KEYDOWN:
      if (msg.wParam != VK_ESCAPE) return true;
      rect = RECT{};  // the figure stays on the screen for the caller to erase
      return false;
    case WM_MOUSEMOVE:
      DragStep(msg, window, dc, code, last, size, allowInverted);
      return true;
    case WM_LBUTTONUP:
      // The figure is erased in its handle-less form before the handles are switched on again; the
      // last step then redraws it complete.
      DrawFrame(dc, TRUE);
      handlesShown = 1;
      DrawFrame(dc, FALSE);
      DragStep(msg, window, dc, code, last, size, allowInverted);
      return false;
    default:
      DispatchMessageW(&msg);
      return true;
  }
}

int SelectionTracker::Track(HWND window, int x, int y, BOOL allowInverted) {
  // Cleared at the start; setting it during the drag, from OnChange or a dispatched message, ends
  // the loop before the next message is fetched.
  stop = 0;
  // No drag starts while a window of this thread already holds the mouse.
  if (GetCapture()) return 0;
  const int code = HitTest(x, y);
  if (code == kHitNone) return 0;
  const RECT start = rect;
  const SIZE size{rect.right - rect.left, rect.bottom - rect.top};

  SetCapture(window);
  // Pending painting is done first; if it came after the figure was drawn, the next erase would
  // leave marks.
  UpdateWindow(window);
  HDC dc = GetDC(window);
  // Removes the figure with its handles, then draws it without them for the length of the drag.
  DrawFrame(dc, TRUE);
  handlesShown = 0;
  DrawFrame(dc, FALSE);

  POINT last{x, y};
  bool quit = false;
  WPARAM quitCode = 0;
  MSG msg;
  while (!stop) {
    // A quit posted during the drag belongs to the caller's loop.
    if (!GetMessageW(&msg, nullptr, 0, 0)) {
      quit = true;
      quitCode = msg.wParam;
      break;
    }
    // Losing the capture to another window ends the drag.
    if (GetCapture() != window) break;
    if (!TrackMessage(msg, window, dc, code, &last, size, allowInverted)) break;
  }
  ReleaseDC(window, dc);
  ReleaseCapture();
  // An inverted drag may leave left beyond right or top beyond bottom; callers get the edges in
  // order.
  NormalizeRect(&rect);
  if (quit) PostQuitMessage(static_cast<int>(quitCode));
  // Escape also gives 1 unless the rectangle was all zeros to begin with, so callers must look at
  // rect to tell a cancelled drag.
  return EqualRect(&rect, &start) ? 0 : 1;
}

void ApplyDrag(int code, RECT* r, const RECT& b, int dx, int dy, int width, int height, BOOL allowInverted,
               BOOL cornersOnly) {
  // Relies on the four corner codes lying between these two. The mouse path's length is applied to
  // both axes, so width and height change by the same amount. A step of 3, 4 has length 5: the
  // bottom right corner moves by 5, 5 and the top right one by 5, -5.
  if (cornersOnly && code >= kHitTopLeft && code <= kHitBottomLeft) {
    const int d = static_cast<int>(std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy));
    const int s = dx < 0 ? -1 : 1;
    dx = d * s;
    dy = (code == kHitTopLeft || code == kHitBottomRight) ? d * s : -d * s;
  }
  // Equal limits on an axis mean no limit there, so bounds of all zeros leave the drag free.
  const auto horizontal = [&](LONG* edge) { *edge = Clamp(*edge + dx, b.left, b.right); };
  const auto vertical = [&](LONG* edge) { *edge = Clamp(*edge + dy, b.top, b.bottom); };
  switch (code) {
    case kHitTopLeft: horizontal(&r->left), vertical(&r->top); break;
    case kHitTopRight: horizontal(&r->right), vertical(&r->top); break;
    case kHitBottomRight: horizontal(&r->right), vertical(&r->bottom); break;
    case kHitBottomLeft: horizontal(&r->left), vertical(&r->bottom); break;
    case kHitTop: vertical(&r->top); break;
    case kHitRight: horizontal(&r->right); break;
    case kHitBottom: vertical(&r->bottom); break;
    case kHitLeft: horizontal(&r->left); break;
    case kHitInside:
      horizontal(&r->left), vertical(&r->top);
      // The first clamp treats the start as a point; this one makes room for the size. With bounds
      // 0 to 100, width 30 and left moved from 60 to 80, left becomes 70 and right 100.
      r->left = PlaceMoved(r->left, b.left, b.right, width);
      r->top = PlaceMoved(r->top, b.top, b.bottom, height);
      r->right = r->left + width;
      r->bottom = r->top + height;
      break;
    default: break;
  }
  if (allowInverted) return;
  // The right and bottom edges give way. A right edge dragged from 50 to -10 with left at 10 stops
  // at 10, while a left edge dragged beyond the right one pushes it along.
  if (r->right < r->left) r->right = r->left;
  if (r->bottom < r->top) r->bottom = r->top;
}
