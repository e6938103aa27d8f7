// Rectangles, lines and the focus frame, drawn through the mix mode.
#include "platform/gdi/shapes.h"

#include <algorithm>
#include <cstdlib>

#include "platform/gdi/colors.h"
#include "platform/gdi/rop.h"
#include "platform/gdi/stock.h"
#include "platform/gdi/transfer.h"

using namespace z::gdi;

namespace {

// Truth table equal to the pattern bit: the brush colour replaces what is there.
constexpr BYTE kPatCopy = 0xF0;
// Truth table equal to the inverted destination bit; pattern and source play no part.
constexpr BYTE kDstInvert = 0x55;

// A handle, or a system colour index + 1 in the handle's place.
const Brush* BrushOf(HBRUSH handle) {
  const auto value = reinterpret_cast<UINT_PTR>(handle);
  // A value of 6 means system colour 5. Zero falls outside the range and goes to the handle
  // lookup.
  if (value >= 1 && value <= static_cast<UINT_PTR>(kSysColorCount)) return SysColorBrush(static_cast<int>(value - 1));
  return FindAs<Brush>(handle);
}

// Clips to the canvas before touching pixels, and notes on the context just the area really
// filled. `rect` is in surface coordinates.
void Fill(Dc& dc, const Canvas& canvas, const RECT& rect, BYTE code, DWORD pattern) {
  const RECT area = Intersect(rect, canvas.clip);
  if (IsEmpty(area)) return;
  FillRows(canvas.surface, area, code, pattern);
  dc.Note(area);
}

// Fills a frame `width` pixels thick along the inside of `r`, each pixel once.
void Frame(Dc& dc, const Canvas& canvas, const RECT& r, int width, BYTE code, DWORD pattern) {
  // Half the side, rounded up, caps the thickness. With 5 rows and width 4, wy is 3: the top band
  // takes rows 0 to 2, the bottom band starts at max(3, 2) = 3, and no row is filled twice. An XOR
  // mix would otherwise undo itself where bands overlap.
  const int wx = std::min(width, (r.right - r.left + 1) / 2), wy = std::min(width, (r.bottom - r.top + 1) / 2);
  Fill(dc, canvas, {r.left, r.top, r.right, r.top + wy}, code, pattern);
  Fill(dc, canvas, {r.left, std::max(r.top + wy, r.bottom - wy), r.right, r.bottom}, code, pattern);
  Fill(dc, canvas, {r.left, r.top + wy, r.left + wx, r.bottom - wy}, code, pattern);
  Fill(dc, canvas, {std::max(r.left + wx, r.right - wx), r.top + wy, r.right, r.bottom - wy}, code, pattern);
}

// The context and canvas for one drawing call. Begin must succeed before the other methods are
// used, since dc is null until then.
struct Drawing {
  Dc* dc = nullptr;
  Canvas canvas;
  bool Begin(HDC hdc) { return (dc = FindDc(hdc)) && dc->GetCanvas(&canvas); }
  DWORD Pixel(COLORREF color) const { return ColorToPixel(canvas.surface.format, color); }
  BYTE MixCode() const { return Rop2Code(dc->state.rop2); }
};

// Right and bottom edges are exclusive.
bool Inside(const RECT& clip, int x, int y) { return x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom; }

void MixPixel(const Surface& s, int x, int y, BYTE code, DWORD pattern) {
  // The source is passed as 0 because codes from Rop2Code ignore it.
  WritePixel(s, x, y, Rop3(code, pattern, 0, ReadPixel(s, x, y)) & PixelMask(s.format));
}

// Bresenham from a to b, b itself excluded; dashed pens skip the gaps.
void DrawLine(Drawing& d, POINT a, POINT b) {
  const Pen& pen = d.dc->CurrentPen();
  if (pen.style == PS_NULL) return;
  const DWORD pixel = d.Pixel(pen.color);
  const BYTE code = d.MixCode();
  const int dx = std::abs(b.x - a.x), dy = -std::abs(b.y - a.y);
  const int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
  int err = dx + dy, step = 0;
  RECT touched{};
  for (POINT p = a; p.x != b.x || p.y != b.y; ++step) {
    // A dash is 18 steps on and 6 off, counted from the start of this line.
    const bool on = pen.style != PS_DASH || step % 24 < 18;
    for (int oy = 0; on && oy < pen.width; ++oy) {
      for (int ox = 0; ox < pen.width; ++ox) {
        // Centres a square of pen.width on the point: width 3 covers offsets -1 to 1, width 2
        // covers -1 and 0.
        const int x = p.x + ox - pen.width / 2, y = p.y + oy - pen.width / 2;
        if (!Inside(d.canvas.clip, x, y)) continue;
        MixPixel(d.canvas.surface, x, y, code, pixel);
        touched = Union(touched, {x, y, x + 1, y + 1});
      }
    }
    // Both tests use the error from before this step, so x and y may move together. From (0,0) to
    // (4,2) the points are (0,0), (1,1), (2,1) and (3,2).
    const int e2 = 2 * err;
    if (e2 >= dy) err += dy, p.x += sx;
    if (e2 <= dx) err += dx, p.y += sy;
  }
  d.dc->Note(touched);
}

}  // namespace

int FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
  Drawing d;
  const Brush* b = BrushOf(brush);
  if (!rect || !b || !d.Begin(hdc)) return 0;
  // A null brush counts as success and draws nothing.
  if (b->null) return 1;
  const RECT r = d.canvas.ToSurface(*rect);
  Fill(*d.dc, d.canvas, r, kPatCopy, d.Pixel(b->color));
  return 1;
}

int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush) {
  Drawing d;
  const Brush* b = BrushOf(brush);
  if (!rect || !b || !d.Begin(hdc)) return 0;
  if (b->null) return 1;
  // One pixel thick in the brush's colour; the selected pen and the mix mode are not consulted.
  Frame(*d.dc, d.canvas, d.canvas.ToSurface(*rect), 1, kPatCopy, d.Pixel(b->color));
  return 1;
}

BOOL InvertRect(HDC hdc, const RECT* rect) {
  Drawing d;
  if (!rect || !d.Begin(hdc)) return FALSE;
  // Inverting the same area a second time restores it.
  Fill(*d.dc, d.canvas, d.canvas.ToSurface(*rect), kDstInvert, 0);
  return TRUE;
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
  Drawing d;
  if (!d.Begin(hdc)) return FALSE;
  const POINT a = d.canvas.ToSurface(left, top), b = d.canvas.ToSurface(right, bottom);
  RECT r = Normalized(a.x, a.y, b.x, b.y);
  const Pen& pen = d.dc->CurrentPen();
  const Brush& brush = d.dc->CurrentBrush();
  const BYTE code = d.MixCode();
  if (pen.style == PS_NULL) {
    // Without a pen the shape is one pixel smaller: the outline's place stays empty.
    r.right -= 1;
    r.bottom -= 1;
    if (!brush.null) Fill(*d.dc, d.canvas, r, code, d.Pixel(brush.color));
    return TRUE;
  }
  Frame(*d.dc, d.canvas, r, pen.width, code, d.Pixel(pen.color));
  if (!brush.null) {
    // Starts where the frame ends, so outline and interior do not mix over each other.
    const RECT inner{r.left + pen.width, r.top + pen.width, r.right - pen.width, r.bottom - pen.width};
    Fill(*d.dc, d.canvas, inner, code, d.Pixel(brush.color));
  }
  return TRUE;
}

BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT previous) {
  Dc* dc = FindDc(hdc);
  if (!dc) return FALSE;
  if (previous) *previous = dc->state.position;
  // Stored as given, in the caller's coordinates; LineTo converts it when it draws.
  dc->state.position = {x, y};
  return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y) {
  Drawing d;
  if (!d.Begin(hdc)) return FALSE;
  const POINT from = d.canvas.ToSurface(d.dc->state.position.x, d.dc->state.position.y);
  DrawLine(d, from, d.canvas.ToSurface(x, y));
  // Moves even when the pen is null. The end pixel was not drawn, so a following LineTo starts by
  // drawing it.
  d.dc->state.position = {x, y};
  return TRUE;
}

BOOL Polyline(HDC hdc, const POINT* points, int count) {
  Drawing d;
  if (!points || count < 2 || !d.Begin(hdc)) return FALSE;
  for (int i = 1; i < count; ++i) {
    // Each segment leaves its end point to the next, so the last point stays undrawn. The current
    // position is neither used nor moved.
    DrawLine(d, d.canvas.ToSurface(points[i - 1].x, points[i - 1].y), d.canvas.ToSurface(points[i].x, points[i].y));
  }
  return TRUE;
}

BOOL DrawFocusRect(HDC hdc, const RECT* rect) {
  Drawing d;
  if (!rect || !d.Begin(hdc)) return FALSE;
  const RECT r = d.canvas.ToSurface(*rect);
  if (IsEmpty(r)) return TRUE;
  const Surface& s = d.canvas.surface;
  const DWORD all = PixelMask(s.format);
  // Every other pixel of the outline, counted in device coordinates, each once.
  auto dot = [&](int x, int y) {
    if (((x - d.canvas.base.x + y - d.canvas.base.y) & 1) != 0 || !Inside(d.canvas.clip, x, y)) return;
    // XOR with all the pixel's bits means a second identical call erases the frame.
    WritePixel(s, x, y, ReadPixel(s, x, y) ^ all);
  };
  for (int x = r.left; x < r.right; ++x) {
    dot(x, r.top);
    // In a one-row rectangle top and bottom coincide, and a second XOR would cancel the first.
    if (r.bottom - 1 > r.top) dot(x, r.bottom - 1);
  }
  // Skips the corner rows, already done by the loop above.
  for (int y = r.top + 1; y < r.bottom - 1; ++y) {
    dot(r.left, y);
    if (r.right - 1 > r.left) dot(r.right - 1, y);
  }
  d.dc->Note(Intersect(r, d.canvas.clip));
  return TRUE;
}
