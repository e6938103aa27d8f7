// Creating bitmaps: DIB sections, compatible bitmaps, plain bitmaps.
#include "platform/gdi/bitmaps.h"

#include <algorithm>
#include <cstring>

#include "platform/gdi/dc_object.h"
#include "platform/gdi/screen_metrics.h"
#include "platform/kernel/errors.h"

using namespace z::gdi;

namespace {

bool ValidDepth(int bits) {
  return bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// The colour table or masks that follow the header.
bool ReadFormat(const BITMAPINFO* info, BitmapShape* shape) {
  const BITMAPINFOHEADER& h = info->bmiHeader;
  // The table starts biSize bytes in, so headers longer than 40 bytes are skipped whole.
  const BYTE* after = reinterpret_cast<const BYTE*>(info) + h.biSize;
  if (h.biBitCount <= 8) {
    if (h.biCompression != BI_RGB) return false;
    // A biClrUsed of 0 means a full table, and larger counts are capped: at 8 bits, 0 and 300 both
    // read 256 entries, while 10 reads 10. The caller's memory must hold that many after the
    // header.
    const DWORD room = DWORD{1} << h.biBitCount;
    const DWORD count = h.biClrUsed ? std::min(h.biClrUsed, room) : room;
    shape->colors.resize(count);
    std::memcpy(shape->colors.data(), after, count * sizeof(RGBQUAD));
    return true;
  }
  if (h.biCompression == BI_BITFIELDS) {
    if (h.biBitCount == 24) return false;
    // After a 40-byte header the masks follow it; larger headers hold them at the same place.
    std::memcpy(shape->masks, reinterpret_cast<const BYTE*>(info) + 40, sizeof shape->masks);
    // All-zero masks are refused here, since NewBitmap would take them as absent and substitute
    // the defaults.
    return (shape->masks[0] | shape->masks[1] | shape->masks[2]) != 0;
  }
  return h.biCompression == BI_RGB;
}

// Copies depth, row order, colour table and masks from an existing bitmap, but none of its pixels.
// The result is not registered yet; the caller passes it to Publish.
Bitmap* NewBitmapLike(const Bitmap& like, int width, int height) {
  BitmapShape shape;
  shape.width = width;
  shape.height = like.topDown ? -height : height;
  shape.bitCount = like.header.biBitCount;
  shape.colors = like.colors;
  std::copy(like.masks, like.masks + 3, shape.masks);
  Bitmap* b = NewBitmap(shape);
  if (!b) return nullptr;
  b->monochrome = like.monochrome;
  b->isDibSection = like.isDibSection;
  // A DIB section keeps the header fields of its model, so the ones that depend on size must be
  // set again. biHeight takes the signed height to preserve the row order.
  if (b->isDibSection) {
    b->header = like.header;
    b->header.biWidth = width;
    b->header.biHeight = shape.height;
    b->header.biSizeImage = static_cast<DWORD>(b->stride) * b->height;
  }
  return b;
}

// A bitmap in the screen's format: 0x00RRGGBB words (16-bit displays: 5-6-5).
Bitmap* NewScreenBitmap(int width, int height) {
  BitmapShape shape;
  shape.width = width;
  shape.height = -height;
  shape.bitCount = CurrentScreen().bitsPerPixel == 16 ? 16 : 32;
  // Without explicit masks NewBitmap would choose 5-5-5 for 16 bits.
  if (shape.bitCount == 16) shape.masks[0] = 0xF800, shape.masks[1] = 0x07E0, shape.masks[2] = 0x001F;
  return NewBitmap(shape);
}

// Leaves the colour table empty, so NewBitmap supplies black for 0 and white for 1.
Bitmap* NewMonochrome(int width, int height) {
  BitmapShape shape;
  shape.width = width;
  shape.height = -height;
  shape.bitCount = 1;
  Bitmap* b = NewBitmap(shape);
  if (b) b->monochrome = true;
  return b;
}

// Turns a new bitmap into a handle. Null is reported as lack of memory, whatever made NewBitmap
// fail, including a size above its limit.
HBITMAP Publish(Bitmap* b) {
  if (!b) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  return HandleOf<HBITMAP>(Register(b));
}

}  // namespace

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD) {
  // Cleared before the checks, so a failed call leaves the caller with null instead of a stale
  // pointer.
  if (bits) *bits = nullptr;
  if (!info || usage != DIB_RGB_COLORS || section) {
    SetLastError(section ? ERROR_NOT_SUPPORTED : ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const BITMAPINFOHEADER& h = info->bmiHeader;
  BitmapShape shape;
  shape.width = h.biWidth;
  shape.height = h.biHeight;
  shape.bitCount = h.biBitCount;
  // The order matters: ReadFormat uses biSize as an offset and biBitCount as a shift, so both must
  // have been checked before it runs.
  if (h.biSize < 40 || h.biWidth <= 0 || h.biHeight == 0 || h.biPlanes != 1 || !ValidDepth(h.biBitCount) ||
      !ReadFormat(info, &shape)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  Bitmap* b = NewBitmap(shape);
  if (!b) return Publish(nullptr);
  b->isDibSection = true;
  b->header = h;
  // Just the 40-byte part of a longer header was copied, so the stored size has to say so.
  b->header.biSize = 40;
  // The pointer leads straight into the bitmap's own memory and ends with the bitmap.
  if (bits) *bits = b->pixels;
  return Publish(b);
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height) {
  Dc* dc = FindDc(hdc);
  if (!dc || width < 0 || height < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // A zero dimension is not an error: it yields a 1 x 1 monochrome bitmap.
  if (width == 0 || height == 0) return Publish(NewMonochrome(1, 1));
  if (const Bitmap* selected = dc->SelectedBitmap()) return Publish(NewBitmapLike(*selected, width, height));
  return Publish(NewScreenBitmap(width, height));
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitCount, const void* bits) {
  if (planes != 1 || width < 0 || height < 0 || !ValidDepth(static_cast<int>(bitCount))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (width == 0 || height == 0) return Publish(NewMonochrome(1, 1));
  BitmapShape shape;
  shape.width = width;
  // Negative makes the rows run top-down in memory, in the same order as the rows of the caller's
  // data.
  shape.height = -height;
  shape.bitCount = static_cast<int>(bitCount);
  Bitmap* b = NewBitmap(shape);
  if (!b) return Publish(nullptr);
  b->monochrome = bitCount == 1;
  if (bits) {
    // Plain bitmaps take rows aligned to 2 bytes.
    const std::size_t rowBytes = ((static_cast<std::size_t>(width) * bitCount + 15) / 16) * 2;
    const std::size_t copy = std::min<std::size_t>(rowBytes, b->stride);
    for (int y = 0; y < height; ++y) {
      std::memcpy(b->pixels + static_cast<std::size_t>(y) * b->stride,
                  static_cast<const BYTE*>(bits) + y * rowBytes, copy);
    }
  }
  return Publish(b);
}
