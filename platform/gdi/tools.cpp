// Creating brushes and pens, and finding the ones a context uses.
#include "platform/gdi/tools.h"

#include "platform/gdi/colors.h"
#include "platform/gdi/shapes.h"
#include "platform/gdi/stock.h"

using namespace z::gdi;

// A COLORREF keeps red, green and blue in its low 24 bits; the mask drops the top byte so that it
// is not stored in the brush.
HBRUSH CreateSolidBrush(COLORREF color) {
  return HandleOf<HBRUSH>(Register(new Brush(false, color & 0xFFFFFF)));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* brush) {
  // Only solid and null brushes exist here, so any other style gives null, and lbHatch is not
  // read.
  if (!brush || (brush->lbStyle != BS_SOLID && brush->lbStyle != BS_NULL)) return nullptr;
  return HandleOf<HBRUSH>(Register(new Brush(brush->lbStyle == BS_NULL, brush->lbColor & 0xFFFFFF)));
}

HPEN CreatePen(int style, int width, COLORREF color) {
  if (style != PS_SOLID && style != PS_DASH && style != PS_NULL) return nullptr;
  return HandleOf<HPEN>(Register(new Pen(style, width, color & 0xFFFFFF)));
}
