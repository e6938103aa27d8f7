/*
 * Blends the display driver's pointer image into a 24-bit bottom-up picture, in place. Pointer
 * positions are used as picture coordinates, so the picture must start at the screen's origin;
 * pixels outside it are skipped.
 */
#include "tools/zimg/capture_pointer.h"

#include <cstdint>

#include "imaging/core/image.h"
#include "platform/display/driver.h"

namespace {

// Premultiplied source over an opaque destination, one channel.
BYTE Over(std::uint32_t source, BYTE destination, std::uint32_t alpha) {
  // The 127 rounds the destination's share to nearest: source 100, destination 200 and alpha 128
  // give 100 + 25527 / 255 = 200. The sum fits a byte only while source is no larger than alpha,
  // as premultiplying ensures.
  return static_cast<BYTE>(source + (destination * (255 - alpha) + 127) / 255);
}

}  // namespace

bool DrawPointer(Image* screen) {
  z::display::PointerImage pointer;
  if (!z::display::CurrentDriver().GetPointerImage(&pointer)) return false;
  const BITMAPINFOHEADER* h = screen->bits.header;
  const int width = h->biWidth, height = h->biHeight;  // 24-bit, bottom-up
  const std::int64_t stride = DibStride(width, 24);
  auto* bits = static_cast<BYTE*>(screen->bits.bits);
  for (int y = 0; y < pointer.height; ++y) {
    const int sy = pointer.top + y;
    if (sy < 0 || sy >= height) continue;
    BYTE* row = bits + (height - 1 - sy) * stride;
    for (int x = 0; x < pointer.width; ++x) {
      const int sx = pointer.left + x;
      if (sx < 0 || sx >= width) continue;
      const std::uint32_t p = pointer.argb[static_cast<std::size_t>(y) * pointer.width + x], alpha = p >> 24;
      BYTE* out = row + static_cast<std::ptrdiff_t>(sx) * 3;
      out[0] = Over(p & 0xFF, out[0], alpha);
      out[1] = Over(p >> 8 & 0xFF, out[1], alpha);
      out[2] = Over(p >> 16 & 0xFF, out[2], alpha);
    }
  }
  return true;
}
