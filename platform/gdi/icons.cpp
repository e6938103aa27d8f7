// Icon objects: creation from bitmaps, copies, drawing.
#include "platform/gdi/icons.h"

#include <cstring>

#include "platform/gdi/dc_object.h"
#include "platform/gdi/icon_object.h"
#include "platform/gdi/metrics.h"

namespace z::gdi {

// Both bitmaps are outside the handle table, so they are deleted directly rather than through
// Destroy. Either may be null when creation failed halfway.
Icon::~Icon() {
  delete image;
  delete mask;
}

}  // namespace z::gdi

using namespace z::gdi;

namespace {

// Makes an independent, unregistered bitmap of the same shape, or null.
Bitmap* Copy(const Bitmap& from) {
  BitmapShape shape;
  shape.width = from.width;
  // A negative height asks for top-down rows. Keeping the row order lets the pixels be copied as
  // one block below.
  shape.height = from.topDown ? -from.height : from.height;
  shape.bitCount = from.header.biBitCount;
  shape.colors = from.colors;
  std::memcpy(shape.masks, from.masks, sizeof shape.masks);
  Bitmap* b = NewBitmap(shape);
  if (!b) return nullptr;
  std::memcpy(b->pixels, from.pixels, static_cast<std::size_t>(from.stride) * from.height);
  b->monochrome = from.monochrome;
  return b;
}

// A 32-bit image whose alpha bytes are all 0 counts as having no alpha, so its mask shapes it;
// blending by that channel would draw nothing.
bool HasAlpha(const Bitmap& image) {
  if (image.header.biBitCount != 32) return false;
  const Surface s = image.View();
  for (int y = 0; y < s.height; ++y) {
    for (int x = 0; x < s.width; ++x) {
      if (s.Row(y)[x * 4 + 3] != 0) return true;
    }
  }
  return false;
}

BYTE Mix(int top, int bottom, int alpha) { return static_cast<BYTE>((top * alpha + bottom * (255 - alpha) + 127) / 255); }

}  // namespace

// The icon gets its own copies, so the caller keeps its bitmaps. The mask must match the image's
// width but may be taller: a 32x64 mask fits a 32x32 image, and drawing reads only its first 32
// rows.
HICON CreateIconIndirect(const ICONINFO* info) {
  const Bitmap* mask = info ? FindAs<Bitmap>(info->hbmMask) : nullptr;
  const Bitmap* image = info ? FindAs<Bitmap>(info->hbmColor) : nullptr;
  if (!mask || !image || mask->width != image->width || mask->height < image->height) return nullptr;
  auto* icon = new Icon();
  icon->image = Copy(*image);
  icon->mask = Copy(*mask);
  if (!icon->image || !icon->mask) {
    // The destructor frees whichever copy succeeded; the icon isn't registered yet, so a plain
    // delete is enough.
    delete icon;
    return nullptr;
  }
  icon->alpha = HasAlpha(*icon->image);
  icon->isIcon = info->fIcon != 0;
  icon->hotspot = {static_cast<LONG>(info->xHotspot), static_cast<LONG>(info->yHotspot)};
  return HandleOf<HICON>(Register(icon));
}

BOOL GetIconInfo(HICON handle, ICONINFO* info) {
  const Icon* icon = FindAs<Icon>(handle);
  if (!icon || !info) return FALSE;
  Bitmap* mask = Copy(*icon->mask);
  Bitmap* image = Copy(*icon->image);
  // Registration waits until both copies exist, so a failure leaves no handle behind and info
  // untouched.
  if (!mask || !image) {
    delete mask;
    delete image;
    return FALSE;
  }
  info->fIcon = icon->isIcon;
  info->xHotspot = static_cast<DWORD>(icon->hotspot.x);
  info->yHotspot = static_cast<DWORD>(icon->hotspot.y);
  info->hbmMask = HandleOf<HBITMAP>(Register(mask));
  info->hbmColor = HandleOf<HBITMAP>(Register(image));
  return TRUE;
}

BOOL DestroyIcon(HICON handle) {
  Icon* icon = FindAs<Icon>(handle);
  if (!icon) return FALSE;
  Destroy(icon);
  return TRUE;
}

BOOL DrawIconEx(HDC hdc, int x, int y, HICON handle, int cx, int cy, UINT, HBRUSH, UINT flags) {
  Dc* dc = FindDc(hdc);
  const Icon* icon = FindAs<Icon>(handle);
  Canvas canvas;
  if (!dc || !icon || !dc->GetCanvas(&canvas)) return FALSE;
  if (cx == 0) cx = (flags & DI_DEFAULTSIZE) ? GetSystemMetrics(SM_CXICON) : icon->image->width;
  if (cy == 0) cy = (flags & DI_DEFAULTSIZE) ? GetSystemMetrics(SM_CYICON) : icon->image->height;
  // Having nothing to draw counts as success, here and when the clip leaves no area.
  if (cx <= 0 || cy <= 0 || !(flags & DI_NORMAL)) return TRUE;
  const POINT at = canvas.ToSurface(x, y);
  const RECT area = Intersect({at.x, at.y, at.x + cx, at.y + cy}, canvas.clip);
  if (IsEmpty(area)) return TRUE;
  const Surface image = icon->image->View(), mask = icon->mask->View();
  const Surface& out = canvas.surface;
  const DWORD all = PixelMask(out.format);
  for (int dy = area.top; dy < area.bottom; ++dy) {
    // Nearest-pixel scaling: a 32-pixel image drawn 16 high takes row 5 * 32 / 16 = 10 for the
    // sixth row. Offsets are measured from the unclipped origin, so clipping doesn't shift the
    // picture, and the wider type keeps the product from overflowing.
    const int sy = static_cast<int>(static_cast<long long>(dy - at.y) * image.height / cy);
    for (int dx = area.left; dx < area.right; ++dx) {
      const int sx = static_cast<int>(static_cast<long long>(dx - at.x) * image.width / cx);
      const COLORREF color = PixelToColor(image.format, ReadPixel(image, sx, sy));
      const DWORD d = ReadPixel(out, dx, dy);
      DWORD value = d;
      // Blending needs both flags; with DI_MASK or DI_IMAGE alone even an alpha icon takes the
      // other branch.
      if (icon->alpha && (flags & DI_NORMAL) == DI_NORMAL) {
        // The alpha channel shapes 32-bit images; the mask is only their fallback.
        const int a = image.Row(sy)[sx * 4 + 3];
        const COLORREF under = PixelToColor(out.format, d);
        value = ColorToPixel(out.format, RGB(Mix(GetRValue(color), GetRValue(under), a),
                                             Mix(GetGValue(color), GetGValue(under), a),
                                             Mix(GetBValue(color), GetBValue(under), a)));
      } else {
        // Mask 0 clears the pixel, so the XOR below leaves the plain image colour. Mask 1 keeps
        // the destination, which black then leaves unchanged and white inverts in RGB formats.
        if (flags & DI_MASK) value &= ReadPixel(mask, sx, sy) ? all : 0;
        const DWORD ink = ColorToPixel(out.format, color);
        if (flags & DI_IMAGE) value = (flags & DI_MASK) ? value ^ ink : ink;
      }
      WritePixel(out, dx, dy, value);
    }
  }
  // Reports only the clipped area, the pixels that were written.
  dc->Note(area);
  return TRUE;
}

// Zero sizes without DI_DEFAULTSIZE select the image's own size.
BOOL DrawIcon(HDC hdc, int x, int y, HICON icon) { return DrawIconEx(hdc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL); }
