/*
 * Allocates the pixel memory of bitmaps and describes it to the drawing code. NewBitmap validates
 * depth and size, obtains the memory, then fills in the header and a colour table or masks. Format
 * and View work out a pixel format and a surface from those fields at the time of the call. Both
 * results point into the bitmap, so they hold just as long as it lives and its colour table is not
 * resized.
 */
#include "platform/gdi/bitmap_object.h"

#include <cstdlib>

#include "platform/gdi/pixel_reserve.h"

namespace z::gdi {

namespace {
constexpr long long kMaxPixelBytes = 1LL << 31;
}

// Releases calloc and reserved memory alike, so whatever TakeReservedPixels hands out must be
// acceptable to free.
Bitmap::~Bitmap() { std::free(pixels); }

PixelFormat Bitmap::Format() const {
  PixelFormat f;
  f.bitCount = header.biBitCount;
  f.red = masks[0];
  f.green = masks[1];
  f.blue = masks[2];
  f.table = colors.data();
  f.tableSize = static_cast<int>(colors.size());
  return f;
}

Surface Bitmap::View() const {
  Surface s;
  s.width = width;
  s.height = height;
  s.format = Format();
  if (topDown) {
    s.bits = pixels;
    s.stride = stride;
  } else {
    // Bottom-up rows are walked backwards, so that row 0 of the surface is the top one. With
    // height 3 and stride 8, bits starts at byte 16 and row 2 lands on byte 0.
    s.bits = pixels + static_cast<std::ptrdiff_t>(height - 1) * stride;
    s.stride = -static_cast<std::ptrdiff_t>(stride);
  }
  return s;
}

void DefaultMasks(int bitCount, DWORD masks[3]) {
  if (bitCount == 16) {
    masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
  } else {
    masks[0] = 0xFF0000, masks[1] = 0x00FF00, masks[2] = 0x0000FF;
  }
}

std::vector<RGBQUAD> DefaultColorTable(int bitCount) {
  static constexpr DWORD kSixteen[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                         0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                         0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
  const int count = 1 << bitCount;
  std::vector<RGBQUAD> table(count);
  for (int i = 0; i < count; ++i) {
    if (bitCount == 1) {
      const BYTE v = i ? 255 : 0;
      table[i] = {v, v, v, 0};
    } else if (bitCount == 4) {
      const DWORD c = kSixteen[i];
      // The low byte of the 0xRRGGBB entry is blue, which RGBQUAD stores first.
      table[i] = {static_cast<BYTE>(c), static_cast<BYTE>(c >> 8), static_cast<BYTE>(c >> 16), 0};
    } else {
      // The ramp runs from 0 to 255 inclusive: 2 bits give 0, 85, 170 and 255.
      const BYTE v = static_cast<BYTE>(i * 255 / (count - 1));
      table[i] = {v, v, v, 0};
    }
  }
  return table;
}

Bitmap* NewBitmap(const BitmapShape& shape) {
  const int bits = shape.bitCount;
  if (bits != 1 && bits != 2 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return nullptr;
  // Widened before negating, because the smallest int has no positive counterpart.
  const long long width = shape.width, height = shape.height < 0 ? -static_cast<long long>(shape.height) : shape.height;
  if (width <= 0 || height <= 0) return nullptr;
  const long long stride = DibStride(width, bits);
  if (stride * height > kMaxPixelBytes) return nullptr;
  const auto bytes = static_cast<std::size_t>(stride * height);
  BYTE* pixels = TakeReservedPixels(bytes);
  if (!pixels) pixels = static_cast<BYTE*>(std::calloc(bytes, 1));
  if (!pixels) return nullptr;
  auto* b = new Bitmap();
  b->width = static_cast<int>(width);
  b->height = static_cast<int>(height);
  b->stride = static_cast<int>(stride);
  b->topDown = shape.height < 0;
  b->pixels = pixels;
  // The header keeps the sign of the height, while b->height holds the absolute value.
  b->header = {40, shape.width, shape.height, 1, static_cast<WORD>(bits), BI_RGB,
               static_cast<DWORD>(stride * height), 0, 0, 0, 0};
  // Up to 8 bits needs a table, 16 and 32 bits need masks, and 24 bits leaves both unset. Three
  // zero masks mean that the caller gave none.
  if (bits <= 8) {
    b->colors = shape.colors.empty() ? DefaultColorTable(bits) : shape.colors;
  } else if (bits != 24) {
    if (shape.masks[0] | shape.masks[1] | shape.masks[2]) {
      for (int i = 0; i < 3; ++i) b->masks[i] = shape.masks[i];
    } else {
      DefaultMasks(bits, b->masks);
    }
  }
  return b;
}

}  // namespace z::gdi
