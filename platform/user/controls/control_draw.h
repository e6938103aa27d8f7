// Drawing shared by the controls: the paint scope, the colours asked of the
// parent, 3D borders and the small glyphs (arrows, check marks, discs).
// Line widths follow the border metric (1, or 2 on dense screens).
#pragma once

#include "platform/kernel/types.h"
#include "platform/user/paint.h"

namespace z::controls {

// BeginPaint / EndPaint with the control's font selected.
class PaintScope {
 public:
  PaintScope(HWND hwnd, HFONT font);
  ~PaintScope();
  PaintScope(const PaintScope&) = delete;
  PaintScope& operator=(const PaintScope&) = delete;

  HDC Dc() const { return ps_.hdc; }
  const RECT& Client() const { return client_; }

 private:
  HWND hwnd_;
  PAINTSTRUCT ps_{};
  RECT client_{};
  void* oldFont_ = nullptr;
};

// Sets the default text and background colours, sends `message`
// (WM_CTLCOLORSTATIC, ...) to `target` and returns the brush it answers, or
// the system brush of `backIndex` when it answers none. The text colour the
// target set on the context stays for drawing.
HBRUSH AskControlColors(HWND control, HWND target, HDC dc, UINT message, int backIndex, int textIndex);

// Line width in pixels.
int LineWidth();
// Height of the font selected into the context.
int FontHeight(HDC dc);

void FillSysColor(HDC dc, const RECT& rect, int colorIndex);
// A frame `LineWidth()` wide; returns the rectangle inside it.
RECT DrawFrame(HDC dc, const RECT& rect, int colorIndex);

enum class Bevel {
  Raised,   // a button at rest
  Pressed,  // a button held down
  Sunken,   // an edit box or check box (client edge)
  Etched,   // a group box frame
};
// A two-line border inside `rect`; returns the rectangle inside it.
RECT DrawBevel(HDC dc, const RECT& rect, Bevel bevel);

enum class Arrow { Up, Down, Left, Right };
// A solid triangle centred in `box`, sized to it.
void DrawArrow(HDC dc, const RECT& box, Arrow direction, int colorIndex);
// A check mark filling about two thirds of `box`.
void DrawCheckMark(HDC dc, const RECT& box, int colorIndex);
void FillDisc(HDC dc, int centerX, int centerY, int radius, int colorIndex);

RECT MakeRect(int left, int top, int right, int bottom);
RECT Deflate(RECT rect, int dx, int dy);

}  // namespace z::controls
