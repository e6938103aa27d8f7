/*
 * Resolves a context's handles to objects and works out where its drawing lands, on top of small
 * rectangle helpers. GetCanvas turns the target kind into a surface, an offset and a clip, and
 * Canvas::ToSurface then maps logical coordinates through that result. Note gathers what was drawn
 * into one bounding rectangle.
 */
#include "platform/gdi/dc_object.h"

#include <algorithm>

#include "platform/gdi/objects.h"
#include "platform/gdi/stock.h"

namespace z::gdi {

RECT Intersect(const RECT& a, const RECT& b) {
  // Disjoint inputs give an inverted rectangle, so test the result with IsEmpty: columns 0..10 and
  // 20..30 give left 20, right 10.
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

RECT Union(const RECT& a, const RECT& b) {
  // An empty input must not stretch the result; {0,0,0,0} would otherwise pull every union to the
  // origin.
  if (IsEmpty(a)) return b;
  if (IsEmpty(b)) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

RECT Normalized(int left, int top, int right, int bottom) {
  return {std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
}

RECT Canvas::ToSurface(const RECT& r) const {
  const POINT a = ToSurface(r.left, r.top), b = ToSurface(r.right, r.bottom);
  return {a.x, a.y, b.x, b.y};
}

Dc* FindDc(HDC hdc) { return FindAs<Dc>(hdc); }

Bitmap* Dc::SelectedBitmap() const { return target == Target::Memory ? FindAs<Bitmap>(state.bitmap) : nullptr; }

const Brush& Dc::CurrentBrush() const {
  const Brush* b = FindAs<Brush>(state.brush);
  return b ? *b : *static_cast<const Brush*>(StockObject(WHITE_BRUSH));
}

const Pen& Dc::CurrentPen() const {
  const Pen* p = FindAs<Pen>(state.pen);
  return p ? *p : *static_cast<const Pen*>(StockObject(BLACK_PEN));
}

Font& Dc::CurrentFont() const {
  Font* f = FindAs<Font>(state.font);
  return f ? *f : *static_cast<Font*>(StockObject(SYSTEM_FONT));
}

bool Dc::GetCanvas(Canvas* out) const {
  Canvas c;
  switch (target) {
    case Target::Memory: {
      const Bitmap* b = SelectedBitmap();
      if (!b) return false;
      c.surface = b->View();
      break;
    }
    case Target::Window:
      c.surface = SurfaceOf(window.pixels);
      c.base = window.origin;
      break;
    case Target::Screen: {
      z::display::PixelBuffer screen;
      if (!z::display::CurrentDriver().AccessScreen(&screen)) return false;
      c.surface = SurfaceOf(screen);
      break;
    }
  }
  c.viewport = state.viewport;
  c.clip = {0, 0, c.surface.width, c.surface.height};
  // Intersected without adding the base, so window.clip must already be in surface coordinates.
  if (target == Target::Window) c.clip = Intersect(c.clip, window.clip);
  if (state.clipped) {
    // The user clip is in device coordinates: it is moved by the base but not by the viewport.
    // With base.x 30, a clip left of 5 becomes 35.
    const RECT user{state.clip.left + c.base.x, state.clip.top + c.base.y, state.clip.right + c.base.x,
                    state.clip.bottom + c.base.y};
    c.clip = Intersect(c.clip, user);
  }
  *out = c;
  return true;
}

void Dc::Note(const RECT& r) {
  if (!IsEmpty(r)) drawn = Union(drawn, r);
}

}  // namespace z::gdi
