/*
 * Moves pixels between surfaces and supplies what a transfer needs: the brush's pixel, a readable
 * source and a converter between formats. A caller asks SourcePixels for the bounds, loads an area
 * inside them, gets a converter and then passes rows through it. Sources in memory are read in
 * place, while a screen without a canvas is copied through the display driver first.
 * CopyScreenDirect is a shortcut that has the driver write straight into the destination.
 */
#include "platform/gdi/transfer.h"

#include <cstring>

#include "platform/gdi/rop.h"
#include "platform/kernel/errors.h"

namespace z::gdi {

// False means the brush is null and there is nothing to paint with; it is not an error, and the
// pixel is left unset.
bool PatternPixel(const Dc& dc, const PixelFormat& format, DWORD* pixel) {
  const Brush& brush = dc.CurrentBrush();
  if (brush.null) return false;
  *pixel = ColorToPixel(format, brush.color);
  return true;
}

// No source row is passed on, so the code must be one that does not use the source.
void FillRows(const Surface& dst, const RECT& area, BYTE code, DWORD pattern) {
  const int w = area.right - area.left;
  if (w <= 0) return;
  // The row starts out filled with the pattern, so code 0xF0 can pack it unchanged for every line.
  // The other codes overwrite it in place on each pass.
  std::vector<DWORD> row(w, pattern);
  const bool readsDst = RopUsesDestination(code);
  const DWORD mask = PixelMask(dst.format);
  for (int y = area.top; y < area.bottom; ++y) {
    if (readsDst) {
      UnpackRow(dst, y, area.left, w, row.data());
      Rop3Row(code, pattern, nullptr, row.data(), w, mask);
    } else if (code != 0xF0) {
      Rop3Row(code, pattern, nullptr, row.data(), w, mask);
    }
    PackRow(dst, y, area.left, w, row.data());
  }
}

namespace {

// Tells whether pixel x starts on a byte boundary: at 4 bits x = 2 does (8 bits) and x = 3 does
// not (12 bits).
bool ByteAligned(int x, int bits) { return (static_cast<long long>(x) * bits) % 8 == 0; }

// One read of the screen; a failure keeps the display's reason as the last
// error (a desktop that refused the copy), else says the read is not supported.
bool ReadScreen(const RECT& area, const z::display::PixelBuffer& out) {
  const DWORD before = GetLastError();
  // Clearing the error first shows afterwards whether the driver set a reason of its own. On
  // success the earlier value is put back, so a good read leaves no trace.
  SetLastError(ERROR_SUCCESS);
  if (z::display::CurrentDriver().CopyScreen(area, out)) {
    SetLastError(before);
    return true;
  }
  if (GetLastError() == ERROR_SUCCESS) SetLastError(ERROR_NOT_SUPPORTED);
  return false;
}

}  // namespace

void TransferRows(const Surface& dst, const RECT& area, const Surface& src, POINT from, BYTE code, DWORD pattern,
                  PixelConverter& convert) {
  const int w = area.right - area.left, h = area.bottom - area.top;
  if (w <= 0 || h <= 0) return;
  const int bits = dst.format.bitCount;
  // The same memory moved down is copied from the bottom up, so no row is
  // overwritten before it is read.
  const bool upward = dst.bits == src.bits && area.top > from.y;
  auto rowAt = [&](int i) { return upward ? h - 1 - i : i; };

  // Whole bytes can be moved only if both starts and the width fall on byte boundaries; otherwise
  // neighbouring pixels that share a byte would be overwritten.
  if (code == 0xCC && convert.Identity() && ByteAligned(area.left, bits) && ByteAligned(from.x, bits) &&
      ByteAligned(w, bits)) {
    const std::size_t bytes = static_cast<std::size_t>(w) * bits / 8;
    for (int i = 0; i < h; ++i) {
      const int r = rowAt(i);
      std::memmove(dst.Row(area.top + r) + static_cast<std::ptrdiff_t>(area.left) * bits / 8,
                   src.Row(from.y + r) + static_cast<std::ptrdiff_t>(from.x) * bits / 8, bytes);
    }
    return;
  }
  std::vector<DWORD> s(w), d(w);
  const bool readsDst = RopUsesDestination(code);
  const DWORD mask = PixelMask(dst.format);
  for (int i = 0; i < h; ++i) {
    const int r = rowAt(i);
    UnpackRow(src, from.y + r, from.x, w, s.data());
    convert.Row(s.data(), w);
    // A plain copy that needs conversion or is not byte-aligned is packed straight from the
    // converted source, with no mixing step.
    if (code == 0xCC) {
      PackRow(dst, area.top + r, area.left, w, s.data());
      continue;
    }
    // Codes that ignore the destination skip this read; what d holds from the row before does not
    // affect their result.
    if (readsDst) UnpackRow(dst, area.top + r, area.left, w, d.data());
    Rop3Row(code, pattern, s.data(), d.data(), w, mask);
    PackRow(dst, area.top + r, area.left, w, d.data());
  }
}

// Gives the whole surface and not the context's clip, so a source may be read outside the area it
// can be drawn on. Nothing is copied yet.
bool SourcePixels::Bounds(const Dc& dc, RECT* bounds) {
  Canvas canvas;
  if (dc.GetCanvas(&canvas)) {
    *bounds = {0, 0, canvas.surface.width, canvas.surface.height};
    return true;
  }
  if (dc.target != Dc::Target::Screen) return false;
  const z::display::ScreenInfo info = z::display::CurrentDriver().GetScreenInfo();
  *bounds = {0, 0, info.width, info.height};
  return true;
}

bool SourcePixels::Load(const Dc& dc, const RECT& area) {
  Canvas canvas;
  if (dc.GetCanvas(&canvas)) {
    // The surface refers to the context's own pixels, so no copy is made and the area keeps its
    // place as the origin.
    surface_ = canvas.surface;
    origin_ = {area.left, area.top};
    return true;
  }
  if (dc.target != Dc::Target::Screen) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return false;
  }
  const int w = area.right - area.left, h = area.bottom - area.top;
  // One 32-bit element per pixel, which is why the stride below is w * 4.
  copy_.assign(static_cast<std::size_t>(w) * h, 0);
  const z::display::PixelBuffer out{reinterpret_cast<BYTE*>(copy_.data()), static_cast<std::ptrdiff_t>(w) * 4, w, h,
                                    z::display::PixelLayout::Bgrx32};
  if (!ReadScreen(area, out)) return false;
  // The surface points into copy_, so it is usable only while this object lives and is not loaded
  // again.
  surface_ = SurfaceOf(out);
  origin_ = {0, 0};
  return true;
}

// Monochrome to colour takes its two colours from the destination context, colour to monochrome is
// given the background colour of the source, and two bitmaps of the same sort convert format to
// format.
PixelConverter ConverterFor(const Dc& src, const PixelFormat& from, const Dc& dst, const PixelFormat& to,
                            RGBQUAD monoColors[2]) {
  const Bitmap* srcBitmap = src.SelectedBitmap();
  const Bitmap* dstBitmap = dst.SelectedBitmap();
  const bool srcMono = srcBitmap && srcBitmap->monochrome;
  const bool dstMono = dstBitmap && dstBitmap->monochrome;
  if (srcMono && !dstMono) {
    // Pixel value 0 takes the text colour and 1 the background colour, by their place in this
    // array.
    const COLORREF colors[2] = {dst.state.textColor, dst.state.bkColor};
    for (int i = 0; i < 2; ++i) {
      // RGBQUAD stores blue first, so RGB(255, 0, 0) becomes {0, 0, 255, 0}.
      monoColors[i] = {GetBValue(colors[i]), GetGValue(colors[i]), GetRValue(colors[i]), 0};
    }
    PixelFormat mono = from;
    // The table is borrowed from the caller, whose array must outlive the returned converter.
    mono.table = monoColors;
    mono.tableSize = 2;
    return PixelConverter(mono, to);
  }
  if (dstMono && !srcMono) return PixelConverter::ToMonochrome(from, src.state.bkColor);
  return PixelConverter(from, to);
}

// NotApplicable means nothing was tried and the caller can take the general path; Failed means the
// driver refused and the last error is set. The size handed to the driver comes from dstArea, so
// srcArea should have the same size, and both should be clipped beforehand.
DirectCopy CopyScreenDirect(const Dc& src, const RECT& srcArea, const Surface& dst, const RECT& dstArea) {
  Canvas canvas;
  z::display::PixelLayout layout;
  if (src.target != Dc::Target::Screen || src.GetCanvas(&canvas) || !LayoutOf(dst.format, &layout)) {
    return DirectCopy::NotApplicable;
  }
  // Describes a window into the destination: it starts at the first pixel of dstArea but keeps the
  // stride of the full surface, so each row lands below the one before.
  const z::display::PixelBuffer out{
      dst.Row(dstArea.top) + static_cast<std::ptrdiff_t>(dstArea.left) * z::display::BytesPerPixel(layout),
      dst.stride, dstArea.right - dstArea.left, dstArea.bottom - dstArea.top, layout};
  return ReadScreen(srcArea, out) ? DirectCopy::Copied : DirectCopy::Failed;
}

}  // namespace z::gdi
