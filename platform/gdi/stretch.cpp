// StretchBlt: every destination pixel takes the source pixel under its
// centre (nearest sampling, as COLORONCOLOR); negative sizes mirror.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/gdi/blit.h"
#include "platform/gdi/rop.h"
#include "platform/gdi/transfer.h"
#include "platform/kernel/errors.h"

using namespace z::gdi;

namespace {

// For each destination index in [first, last) of a span of `dstLength`
// pixels, the source index in a span of `srcLength` starting at `srcStart`.
// Only the contiguous run that lands inside [lo, hi) of the source is kept.
struct Axis {
  int first = 0;  // the first destination index kept (surface coordinates)
  // source[i] belongs to destination index first + i, so the kept run has no gaps.
  std::vector<int> source;
};

// Works on one axis at a time, since columns and rows scale independently. The loop covers just
// the clipped part of the destination, but k still counts from the unclipped start, so clipping
// does not shift the picture.
Axis MapAxis(int dstStart, int dstLength, int clipLo, int clipHi, int srcStart, int srcLength, bool mirror, int lo,
             int hi) {
  Axis axis;
  const int begin = std::max(dstStart, clipLo), end = std::min(dstStart + dstLength, clipHi);
  for (int i = begin; i < end; ++i) {
    long long k = i - dstStart;
    // Mirroring reverses the index inside the span: with a length of 4, k = 0 becomes 3.
    if (mirror) k = dstLength - 1 - k;
    // The centre of pixel k lies at (k + 1/2) / dstLength of the span; doubling both sides keeps
    // this in integers. Growing 2 pixels to 4 gives 2/8, 6/8, 10/8, 14/8, so sources 0, 0, 1, 1;
    // shrinking 4 to 2 gives 4/4 and 12/4, so sources 1 and 3. As 2k + 1 is less than 2 *
    // dstLength, the result stays below srcLength.
    const int s = srcStart + static_cast<int>(((2 * k + 1) * srcLength) / (2LL * dstLength));
    // Source indexes run in one direction along the span, so misses before the first hit are
    // skipped and the first miss after it ends the run.
    if (s < lo || s >= hi) {
      if (axis.source.empty()) continue;
      break;
    }
    if (axis.source.empty()) axis.first = i;
    axis.source.push_back(s);
  }
  return axis;
}

// The pixel size is a template argument so that each memcpy has a constant length.
template <int Bytes>
void GatherRow(BYTE* out, const BYTE* in, const int* columns, int count) {
  for (int i = 0; i < count; ++i, out += Bytes) std::memcpy(out, in + static_cast<std::ptrdiff_t>(columns[i]) * Bytes, Bytes);
}

void GatherBytes(BYTE* out, const BYTE* in, const int* columns, int count, int bytes) {
  switch (bytes) {
    case 1: return GatherRow<1>(out, in, columns, count);
    case 2: return GatherRow<2>(out, in, columns, count);
    case 3: return GatherRow<3>(out, in, columns, count);
    default: return GatherRow<4>(out, in, columns, count);
  }
}

}  // namespace

BOOL StretchBlt(HDC dstDc, int x, int y, int width, int height, HDC srcDc, int srcX, int srcY, int srcWidth,
                int srcHeight, DWORD rop) {
  if (width == srcWidth && height == srcHeight && width > 0 && height > 0) {
    return BitBlt(dstDc, x, y, width, height, srcDc, srcX, srcY, rop);
  }
  const BYTE code = RopCode(rop);
  // Such a code needs no source, so this comes before the look-up of srcDc, which may then be no
  // valid context.
  if (!RopUsesSource(code)) return PatBlt(dstDc, x, y, width, height, rop);
  Dc* dst = FindDc(dstDc);
  Dc* src = FindDc(srcDc);
  Canvas canvas;
  RECT bounds;
  if (!dst || !src) return FALSE;
  if (!dst->GetCanvas(&canvas) || !SourcePixels::Bounds(*src, &bounds)) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
  }
  if (width == 0 || height == 0 || srcWidth == 0 || srcHeight == 0) return TRUE;

  const POINT at = canvas.ToSurface(x, y);
  Canvas srcCanvas;
  // This start serves a source without a canvas, the screen read through the driver; a source with
  // a canvas replaces it with its own mapping below.
  POINT from{srcX + src->state.viewport.x, srcY + src->state.viewport.y};
  if (src->GetCanvas(&srcCanvas)) from = srcCanvas.ToSurface(srcX, srcY);
  const RECT d = Normalized(at.x, at.y, at.x + width, at.y + height);
  const RECT s = Normalized(from.x, from.y, from.x + srcWidth, from.y + srcHeight);
  // Two negative sizes cancel out, so the picture is mirrored just when the signs differ.
  // Normalized has already put the edges in order, which is why the sign must be taken from the
  // arguments.
  const Axis cols = MapAxis(d.left, d.right - d.left, canvas.clip.left, canvas.clip.right, s.left, s.right - s.left,
                            (width < 0) != (srcWidth < 0), bounds.left, bounds.right);
  const Axis rows = MapAxis(d.top, d.bottom - d.top, canvas.clip.top, canvas.clip.bottom, s.top, s.bottom - s.top,
                            (height < 0) != (srcHeight < 0), bounds.top, bounds.bottom);
  if (cols.source.empty() || rows.source.empty()) return TRUE;

  // Every index kept by MapAxis lies inside both s and bounds, so this area covers all the pixels
  // that will be sampled.
  const RECT srcArea = Intersect(s, bounds);
  SourcePixels source;
  if (!source.Load(*src, srcArea)) return FALSE;
  DWORD pattern = 0;
  // A null brush has no pixel to combine, so nothing is drawn and the call still succeeds.
  if (RopUsesPattern(code) && !PatternPixel(*dst, canvas.surface.format, &pattern)) return TRUE;
  // ConverterFor may fill these two colours and point the converter's source format at them, so
  // the array must live as long as convert.
  RGBQUAD mono[2];
  PixelConverter convert = ConverterFor(*src, source.surface().format, *dst, canvas.surface.format, mono);

  // Source columns relative to the loaded pixels.
  const POINT origin = source.Origin();
  std::vector<int> columns(cols.source);
  // For a source in memory the origin equals the corner of srcArea and the column stays as it was;
  // for a screen copy the origin is 0, so the column counts from the left of the copy.
  for (int& c : columns) c = c - srcArea.left + origin.x;
  const int n = static_cast<int>(columns.size());
  const Surface& in = source.surface();
  const Surface& out = canvas.surface;
  const int bits = out.format.bitCount;
  // GatherBytes moves whole bytes, so formats below 8 bits per pixel take the unpacking path even
  // for a plain copy.
  const bool plainCopy = code == 0xCC && convert.Identity() && bits >= 8;
  // The columns descend when mirrored, so the leftmost one may be at either end: 7, 5, 3 gives
  // spanLeft 3 and spanWidth 5.
  const int spanLeft = columns.front() < columns.back() ? columns.front() : columns.back();
  const int spanWidth = std::abs(columns.back() - columns.front()) + 1;
  std::vector<DWORD> span(plainCopy ? 0 : spanWidth), values(plainCopy ? 0 : n), dstRow(plainCopy ? 0 : n);
  const bool readsDst = RopUsesDestination(code);

  for (std::size_t r = 0; r < rows.source.size(); ++r) {
    const int dy = rows.first + static_cast<int>(r);
    const int sy = rows.source[r] - srcArea.top + origin.y;
    if (plainCopy) {
      GatherBytes(out.Row(dy) + static_cast<std::ptrdiff_t>(cols.first) * (bits / 8), in.Row(sy), columns.data(), n,
                  bits / 8);
      continue;
    }
    // The row is unpacked once across the whole span, then each destination pixel picks its value
    // from it, repeating or skipping source pixels as the scale demands.
    UnpackRow(in, sy, spanLeft, spanWidth, span.data());
    for (int i = 0; i < n; ++i) values[i] = span[columns[i] - spanLeft];
    convert.Row(values.data(), n);
    // Without this read dstRow holds stale values, which is harmless because the code does not
    // depend on the destination.
    if (readsDst) UnpackRow(out, dy, cols.first, n, dstRow.data());
    Rop3Row(code, pattern, values.data(), dstRow.data(), n, PixelMask(out.format));
    PackRow(out, dy, cols.first, n, dstRow.data());
  }
  // The kept columns and rows are contiguous, so this rectangle is exactly what was written, in
  // surface coordinates.
  dst->Note({cols.first, rows.first, cols.first + n, rows.first + static_cast<int>(rows.source.size())});
  return TRUE;
}
