// BitBlt, PatBlt and single pixels.
#include "platform/gdi/blit.h"

#include "platform/gdi/rop.h"
#include "platform/gdi/transfer.h"
#include "platform/kernel/errors.h"

using namespace z::gdi;

namespace {

// Sets the error and yields FALSE, so that a caller can do both in one return.
BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

// Fills the clipped rectangle (surface coordinates) of a context with a
// raster operation that reads no source.
BOOL PatternOnly(Dc& dc, const Canvas& canvas, const RECT& rect, BYTE code) {
  DWORD pattern = 0;
  // The brush is consulted just for operations that read it. When it yields no pixel value,
  // nothing is drawn and the call still succeeds.
  if (RopUsesPattern(code) && !PatternPixel(dc, canvas.surface.format, &pattern)) return TRUE;
  const RECT area = Intersect(rect, canvas.clip);
  if (IsEmpty(area)) return TRUE;
  FillRows(canvas.surface, area, code, pattern);
  // Reports the clipped area, not the requested one, and is skipped when nothing was drawn.
  dc.Note(area);
  return TRUE;
}

}  // namespace

BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop) {
  Dc* dc = FindDc(hdc);
  Canvas canvas;
  if (!dc) return FALSE;
  if (!dc->GetCanvas(&canvas)) return Fail(ERROR_NOT_SUPPORTED);
  const BYTE code = RopCode(rop);
  if (RopUsesSource(code)) return Fail(ERROR_INVALID_PARAMETER);
  const POINT a = canvas.ToSurface(x, y);
  // A negative size puts the second corner before the first, and Normalized sorts them: x 10 with
  // width -4 covers 6 to 10.
  return PatternOnly(*dc, canvas, Normalized(a.x, a.y, a.x + width, a.y + height), code);
}

BOOL BitBlt(HDC dstDc, int x, int y, int width, int height, HDC srcDc, int srcX, int srcY, DWORD rop) {
  Dc* dst = FindDc(dstDc);
  Canvas canvas;
  if (!dst) return FALSE;
  if (!dst->GetCanvas(&canvas)) return Fail(ERROR_NOT_SUPPORTED);
  const BYTE code = RopCode(rop);
  // Unlike PatBlt, negative sizes are not turned around here; they draw nothing and succeed.
  if (width <= 0 || height <= 0) return TRUE;
  const POINT at = canvas.ToSurface(x, y);
  // Operations without a source end here, before srcDc is looked up, so it may be null for them.
  if (!RopUsesSource(code)) return PatternOnly(*dst, canvas, {at.x, at.y, at.x + width, at.y + height}, code);

  Dc* src = FindDc(srcDc);
  RECT bounds;
  if (!src || !SourcePixels::Bounds(*src, &bounds)) return FALSE;
  Canvas srcCanvas;
  // A source without a canvas can still be readable, as the screen is; its position then comes
  // from the viewport origin alone.
  POINT from{srcX + src->state.viewport.x, srcY + src->state.viewport.y};
  if (src->GetCanvas(&srcCanvas)) from = srcCanvas.ToSurface(srcX, srcY);

  // Clip to the destination's clip, then to the source's bounds.
  RECT area = Intersect({at.x, at.y, at.x + width, at.y + height}, canvas.clip);
  // Adding shift turns a destination position into a source position. With the destination at 100,
  // the source at 30 and width 40, shift is -70; source bounds 0 to 50 become 70 to 120, so 100 to
  // 120 is drawn from 30 to 50.
  const POINT shift{from.x - at.x, from.y - at.y};
  area = Intersect(area, {bounds.left - shift.x, bounds.top - shift.y, bounds.right - shift.x, bounds.bottom - shift.y});
  if (IsEmpty(area)) return TRUE;
  const RECT srcArea{area.left + shift.x, area.top + shift.y, area.right + shift.x, area.bottom + shift.y};

  // A screen that could not be read is not read a second time below.
  const DirectCopy direct =
      code == 0xCC ? CopyScreenDirect(*src, srcArea, canvas.surface, area) : DirectCopy::NotApplicable;
  if (direct == DirectCopy::Failed) return FALSE;
  // The direct route is tried for a plain source copy (0xCC) alone; NotApplicable falls through to
  // the general path.
  if (direct == DirectCopy::Copied) {
    dst->Note(area);
    return TRUE;
  }
  SourcePixels source;
  // Loading after the clipping limits the request to the pixels that will be used.
  if (!source.Load(*src, srcArea)) return FALSE;
  DWORD pattern = 0;
  if (RopUsesPattern(code) && !PatternPixel(*dst, canvas.surface.format, &pattern)) return TRUE;
  RGBQUAD mono[2];
  PixelConverter convert = ConverterFor(*src, source.surface().format, *dst, canvas.surface.format, mono);
  TransferRows(canvas.surface, area, source.surface(), source.Origin(), code, pattern, convert);
  dst->Note(area);
  return TRUE;
}

COLORREF GetPixel(HDC hdc, int x, int y) {
  Dc* dc = FindDc(hdc);
  if (!dc) return CLR_INVALID;
  Canvas canvas;
  if (!dc->GetCanvas(&canvas)) {
    // Without a canvas, the screen is the one target that can still be read. A single pixel is
    // loaded, which is why it is then read at 0, 0.
    if (dc->target != Dc::Target::Screen) return CLR_INVALID;
    SourcePixels screen;
    RECT bounds;
    const POINT p{x + dc->state.viewport.x, y + dc->state.viewport.y};
    if (!SourcePixels::Bounds(*dc, &bounds) || p.x < 0 || p.y < 0 || p.x >= bounds.right || p.y >= bounds.bottom ||
        !screen.Load(*dc, {p.x, p.y, p.x + 1, p.y + 1})) {
      return CLR_INVALID;
    }
    return PixelToColor(screen.surface().format, ReadPixel(screen.surface(), 0, 0));
  }
  const POINT p = canvas.ToSurface(x, y);
  // The clip's right and bottom edges are exclusive. A pixel outside it gives CLR_INVALID even if
  // the surface holds it.
  if (p.x < canvas.clip.left || p.y < canvas.clip.top || p.x >= canvas.clip.right || p.y >= canvas.clip.bottom) {
    return CLR_INVALID;
  }
  return PixelToColor(canvas.surface.format, ReadPixel(canvas.surface, p.x, p.y));
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
  Dc* dc = FindDc(hdc);
  Canvas canvas;
  if (!dc || !dc->GetCanvas(&canvas)) return CLR_INVALID;
  const POINT p = canvas.ToSurface(x, y);
  if (p.x < canvas.clip.left || p.y < canvas.clip.top || p.x >= canvas.clip.right || p.y >= canvas.clip.bottom) {
    return CLR_INVALID;
  }
  // The top byte of the colour is dropped before the conversion.
  const DWORD value = ColorToPixel(canvas.surface.format, color & 0xFFFFFF);
  WritePixel(canvas.surface, p.x, p.y, value);
  dc->Note({p.x, p.y, p.x + 1, p.y + 1});
  // Converted back from the stored value, so on a 16-bit surface it can differ from the colour
  // asked for.
  return PixelToColor(canvas.surface.format, value);
}
