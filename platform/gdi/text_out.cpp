// ExtTextOutW and GetTextExtentPoint32W.
#include "platform/gdi/text_out.h"

#include <numeric>

#include "platform/gdi/font_object.h"
#include "platform/gdi/glyph_draw.h"

using namespace z::gdi;

namespace {

// A negative count scans for the terminator, so the text must have one in that case.
std::size_t LengthOf(LPCWSTR text, long long count) {
  if (count >= 0) return static_cast<std::size_t>(count);
  std::size_t n = 0;
  while (text[n]) ++n;
  return n;
}

}  // namespace

BOOL ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count, const INT* dx) {
  Dc* dc = FindDc(hdc);
  Canvas canvas;
  if (!dc || !dc->GetCanvas(&canvas)) return FALSE;
  Font& font = dc->CurrentFont();
  RealizedFont* realized = font.Realize();
  if (!realized) return FALSE;
  // The count is unsigned, so -1 arrives as 0xFFFFFFFF and is turned back here before widening.
  // Null text becomes an empty run, which lets a caller use the function just to fill a rectangle.
  const std::u32string chars =
      text ? DecodeUtf16(text, LengthOf(text, count == 0xFFFFFFFFu ? -1 : static_cast<long long>(count))) : U"";
  const FontMetrics& m = realized->Metrics();
  const UINT align = dc->state.textAlign;
  if (align & TA_UPDATECP) x = dc->state.position.x, y = dc->state.position.y;

  // With dx the width is the plain sum of its entries, one for each decoded character.
  const int width = dx ? std::accumulate(dx, dx + chars.size(), 0) : RunAdvance(*realized, chars.data(), chars.size());
  const POINT at = canvas.ToSurface(x, y);
  int left = at.x;
  // TA_CENTER (6) contains the bit of TA_RIGHT (2), so it must be compared whole and tested first;
  // a plain bit test would take centred text for right-aligned. TA_BASELINE (24) and TA_BOTTOM (8)
  // are in the same position below.
  if ((align & TA_CENTER) == TA_CENTER) {
    left -= width / 2;
  } else if (align & TA_RIGHT) {
    left -= width;
  }
  // The default puts the point at the top of the cell, so the baseline lies one ascent lower.
  int baseline = at.y + m.ascent;
  if ((align & TA_BASELINE) == TA_BASELINE) {
    baseline = at.y;
  } else if (align & TA_BOTTOM) {
    baseline = at.y - m.descent;
  }

  RECT clip = canvas.clip;
  RECT drawn{};
  if (rect && (options & (ETO_CLIPPED | ETO_OPAQUE))) {
    const RECT box = canvas.ToSurface(*rect);
    if (options & ETO_CLIPPED) clip = Intersect(clip, box);
    if (options & ETO_OPAQUE) {
      const RECT fill = Intersect(box, canvas.clip);
      FillSolid(canvas.surface, fill, dc->state.bkColor);
      drawn = fill;
    }
  }
  const RECT cell = Intersect({left, baseline - m.ascent, left + width, baseline + m.descent}, clip);
  // When ETO_OPAQUE has filled the rectangle, the cell is not filled a second time.
  if (dc->state.bkMode == OPAQUE && !(rect && (options & ETO_OPAQUE))) {
    FillSolid(canvas.surface, cell, dc->state.bkColor);
  }
  DrawRun(canvas.surface, clip, *realized, chars.data(), chars.size(), left, baseline, dc->state.textColor, dx);
  DecorateRun(canvas.surface, clip, font.description, m, left, left + width, baseline, dc->state.textColor);
  // The noted area is wider than the cell by one font height on each side, to leave room for ink
  // that reaches past the advance box, and is then cut to the clip.
  dc->Note(Union(drawn, Intersect({left - m.height, baseline - m.ascent - m.height, left + width + m.height,
                                    baseline + m.descent + m.height},
                                   clip)));
  if (align & TA_UPDATECP) dc->state.position.x = x + width;
  return TRUE;
}

BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR text, int count, SIZE* size) {
  Dc* dc = FindDc(hdc);
  if (!dc || !size || (count > 0 && !text)) return FALSE;
  RealizedFont* realized = dc->CurrentFont().Realize();
  if (!realized) return FALSE;
  // A zero or negative count measures no characters, which is why null text passes the check above
  // in that case; the height is still that of the font.
  const std::u32string chars = DecodeUtf16(text, count > 0 ? static_cast<std::size_t>(count) : 0);
  size->cx = RunAdvance(*realized, chars.data(), chars.size());
  size->cy = realized->Metrics().height;
  return TRUE;
}
