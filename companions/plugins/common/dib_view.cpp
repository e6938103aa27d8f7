/*
 * Checks an image's header and pixels and collects what a row reader needs: size, stride, and
 * either the colour table or the channel masks.
 */
#include "companions/plugins/common/dib_view.h"

#include <cstring>

namespace {

bool PaletteDepth(int bits) { return bits == 1 || bits == 2 || bits == 4 || bits == 8; }

}  // namespace

bool ViewDib(const ImgBits& image, DibView* out) {
  const BITMAPINFOHEADER* h = image.header;
  if (!h || !image.bits || h->biWidth <= 0 || h->biHeight <= 0) return false;
  const int bits = h->biBitCount;
  if (!PaletteDepth(bits) && bits != 16 && bits != 24 && bits != 32) return false;

  // Built aside, so out stays untouched when the image is refused.
  DibView v;
  v.bits = static_cast<const BYTE*>(image.bits);
  v.width = h->biWidth;
  v.height = h->biHeight;
  v.bitCount = bits;
  v.stride = DibStride(v.width, bits);
  if (PaletteDepth(bits)) {
    v.colors = DibColors(h);
    const int room = 1 << bits;
    // A biClrUsed of 0 means a full table: 16 entries at 4 bits.
    v.colorCount = h->biClrUsed && static_cast<int>(h->biClrUsed) < room ? static_cast<int>(h->biClrUsed) : room;
  } else if (h->biCompression == BI_BITFIELDS && bits != 24) {
    std::memcpy(v.masks, DibColors(h), sizeof v.masks);
  } else if (bits == 16) {
    // 16-bit pixels without stored masks are 5-5-5, with the top bit unused.
    v.masks[0] = 0x7C00, v.masks[1] = 0x03E0, v.masks[2] = 0x001F;
  } else if (bits == 32) {
    v.masks[0] = 0xFF0000, v.masks[1] = 0x00FF00, v.masks[2] = 0x0000FF;
  }
  *out = v;
  return true;
}
