/*
 * Paints the pieces that controls share, building every line, bevel and glyph from filled
 * rectangles in system colours. A PaintScope opens the paint cycle and supplies the context and
 * client rectangle; it has to outlive all drawing on that context. Borders nest by return value: a
 * ring hands back the rectangle inside it, which becomes the outer edge of the next ring or the
 * area for content. Ring thickness comes from LineWidth(), while arrows, check marks and discs are
 * sized from the box or radius given and drawn one pixel row or column at a time.
 */
#include "platform/user/controls/control_draw.h"

#include <algorithm>
#include <cmath>

#include "platform/gdi/gdi.h"
#include "platform/user/queue.h"
#include "platform/user/window.h"
#include "platform/user/window_pos.h"

namespace z::controls {

// Keeps the previously selected font for the destructor. Transparent mode lets text go over an
// already filled background without painting its own cells.
PaintScope::PaintScope(HWND hwnd, HFONT font) : hwnd_(hwnd) {
  BeginPaint(hwnd, &ps_);
  GetClientRect(hwnd, &client_);
  oldFont_ = SelectObject(ps_.hdc, font);
  SetBkMode(ps_.hdc, TRANSPARENT);
}

PaintScope::~PaintScope() {
  // The font goes back before EndPaint, because the context may not be used after that call.
  if (oldFont_) SelectObject(ps_.hdc, oldFont_);
  EndPaint(hwnd_, &ps_);
}

HBRUSH AskControlColors(HWND control, HWND target, HDC dc, UINT message, int backIndex, int textIndex) {
  SetTextColor(dc, GetSysColor(textIndex));
  SetBkColor(dc, GetSysColor(backIndex));
  // The defaults are set before the message goes out, so whatever colours the target sets on the
  // context replace them.
  const LRESULT answer = SendMessageW(target, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control));
  return answer ? reinterpret_cast<HBRUSH>(answer) : GetSysColorBrush(backIndex);
}

int LineWidth() { return std::max(1, GetSystemMetrics(SM_CXBORDER)); }

int FontHeight(HDC dc) {
  TEXTMETRICW tm{};
  return GetTextMetricsW(dc, &tm) ? static_cast<int>(tm.tmHeight) : 13;
}

RECT MakeRect(int left, int top, int right, int bottom) { return RECT{left, top, right, bottom}; }

RECT Deflate(RECT rect, int dx, int dy) {
  return RECT{rect.left + dx, rect.top + dy, rect.right - dx, rect.bottom - dy};
}

void FillSysColor(HDC dc, const RECT& rect, int colorIndex) { FillRect(dc, &rect, GetSysColorBrush(colorIndex)); }

namespace {

// One ring of a border: top and left in `topLeft`, bottom and right in `bottomRight`.
RECT DrawRing(HDC dc, const RECT& r, int topLeft, int bottomRight) {
  const int w = LineWidth();
  // The top strip stops one line short of the right edge and the bottom strip runs the full width,
  // so the top-right and bottom-left corners both take the bottomRight colour. No pixel is filled
  // twice.
  FillSysColor(dc, MakeRect(r.left, r.top, r.right - w, r.top + w), topLeft);
  FillSysColor(dc, MakeRect(r.left, r.top + w, r.left + w, r.bottom - w), topLeft);
  FillSysColor(dc, MakeRect(r.left, r.bottom - w, r.right, r.bottom), bottomRight);
  FillSysColor(dc, MakeRect(r.right - w, r.top, r.right, r.bottom - w), bottomRight);
  return Deflate(r, w, w);
}

}  // namespace

RECT DrawFrame(HDC dc, const RECT& rect, int colorIndex) { return DrawRing(dc, rect, colorIndex, colorIndex); }

RECT DrawBevel(HDC dc, const RECT& rect, Bevel bevel) {
  switch (bevel) {
    case Bevel::Raised:
      return DrawRing(dc, DrawRing(dc, rect, COLOR_BTNHIGHLIGHT, COLOR_3DDKSHADOW), COLOR_3DLIGHT, COLOR_BTNSHADOW);
    case Bevel::Pressed:
      return DrawRing(dc, DrawRing(dc, rect, COLOR_3DDKSHADOW, COLOR_3DDKSHADOW), COLOR_BTNSHADOW, COLOR_BTNFACE);
    case Bevel::Sunken:
      return DrawRing(dc, DrawRing(dc, rect, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT), COLOR_3DDKSHADOW, COLOR_3DLIGHT);
    case Bevel::Etched:
      // The inner ring swaps the two colours of the outer one, which makes the border look like a
      // groove.
      return DrawRing(dc, DrawRing(dc, rect, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT), COLOR_BTNHIGHLIGHT,
                      COLOR_BTNSHADOW);
  }
  return rect;
}

void DrawArrow(HDC dc, const RECT& box, Arrow direction, int colorIndex) {
  const int w = box.right - box.left;
  const int h = box.bottom - box.top;
  const bool vertical = direction == Arrow::Up || direction == Arrow::Down;
  // The widest triangle that fits: its base spans the box across, its
  // height is half the base.
  const int across = vertical ? w : h;
  const int along = vertical ? h : w;
  // A box 9 across gives 5 rows of widths 1, 3, 5, 7 and 9; one 8 across gives 4 rows with a base
  // of 7. A shallow box cuts the row count to `along`, and at least the tip is drawn.
  const int height = std::max(1, std::min(along, (across + 1) / 2));
  const int cx = box.left + w / 2;
  const int cy = box.top + h / 2;
  HBRUSH brush = GetSysColorBrush(colorIndex);
  for (int i = 0; i < height; ++i) {
    // Row i counted from the tip; the tip is one pixel (or two, centred) wide.
    const int half = i;
    // Centres the rows on the middle: with height 5 the offsets run from -2 to 2. Down and Right
    // subtract the offset, which puts the tip at the far end.
    const int offset = i - height / 2;
    RECT row;
    switch (direction) {
      case Arrow::Up: row = MakeRect(cx - half, cy + offset, cx + half + 1, cy + offset + 1); break;
      case Arrow::Down: row = MakeRect(cx - half, cy - offset, cx + half + 1, cy - offset + 1); break;
      case Arrow::Left: row = MakeRect(cx + offset, cy - half, cx + offset + 1, cy + half + 1); break;
      case Arrow::Right: row = MakeRect(cx - offset, cy - half, cx - offset + 1, cy + half + 1); break;
    }
    FillRect(dc, &row, brush);
  }
}

void DrawCheckMark(HDC dc, const RECT& box, int colorIndex) {
  const int size = std::min(box.right - box.left, box.bottom - box.top);
  // The mark is laid out on a grid of 7 by 7 units centred in the box. A 13 pixel box gives unit
  // 1, thickness 2 and an inset of 3.
  const int unit = std::max(1, size / 7);
  const int thick = std::max(2, size / 5);
  const int left = box.left + (box.right - box.left - 7 * unit) / 2;
  const int top = box.top + (box.bottom - box.top - 7 * unit) / 2;
  HBRUSH brush = GetSysColorBrush(colorIndex);
  // The short stroke falls from (0,3) to (2,5), the long one rises to (6,1).
  for (int x = 0; x <= 6 * unit; ++x) {
    // With unit 2 the stroke starts at y 6, reaches 10 at x 4 and climbs to 2 at x 12.
    const int y = x <= 2 * unit ? 3 * unit + x : 5 * unit - (x - 2 * unit);
    RECT column = MakeRect(left + x, top + y - thick / 2, left + x + 1, top + y - thick / 2 + thick);
    FillRect(dc, &column, brush);
  }
}

void FillDisc(HDC dc, int centerX, int centerY, int radius, int colorIndex) {
  HBRUSH brush = GetSysColorBrush(colorIndex);
  // Rows are sampled at their middle, so rows -1 and 0 mirror each other and the centre lies on a
  // pixel edge. A radius of 0 draws nothing.
  const double r = radius - 0.5;
  for (int dy = -radius; dy < radius; ++dy) {
    const double y = dy + 0.5;
    if (std::fabs(y) > r) continue;
    const int half = static_cast<int>(std::lround(std::sqrt(r * r - y * y)));
    RECT row = MakeRect(centerX - half, centerY + dy, centerX + half, centerY + dy + 1);
    FillRect(dc, &row, brush);
  }
}

}  // namespace z::controls
