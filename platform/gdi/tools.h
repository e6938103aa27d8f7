// Brushes and pens.
#pragma once

#include "platform/gdi/object.h"

namespace z::gdi {

struct Brush final : GdiObject {
  static constexpr ObjectKind kKind = ObjectKind::Brush;
  Brush(bool isNull, COLORREF c) : GdiObject(kKind), null(isNull), color(c) {}
  // When set, PatternPixel ignores color and the brush paints nothing.
  bool null;
  COLORREF color;
};

struct Pen final : GdiObject {
  static constexpr ObjectKind kKind = ObjectKind::Pen;
  // The width is raised to at least 1, so a pen asked for with 0 or a negative width draws one
  // pixel wide.
  Pen(int s, int w, COLORREF c) : GdiObject(kKind), style(s), width(w < 1 ? 1 : w), color(c) {}
  int style;
  int width;
  COLORREF color;
};

}  // namespace z::gdi
