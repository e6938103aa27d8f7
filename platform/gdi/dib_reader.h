// Reading device-independent bitmaps held in memory: bitmap resources,
// .bmp files and the images of icon resources.
#pragma once

#include <cstddef>

#include "platform/gdi/bitmap_object.h"

namespace z::gdi {

// What a DIB's header says, normalised: a positive height and the table or
// masks it carries.
struct DibLayout {
  int width = 0;
  int height = 0;
  bool topDown = false;
  int bitCount = 0;
  std::vector<RGBQUAD> colors;
  DWORD masks[3] = {0, 0, 0};
  DWORD compression = BI_RGB;
  std::size_t headerBytes = 0;  // header, masks and colour table
  std::size_t stride = 0;
};

// Reads the header of a packed DIB (12-byte core header or 40 bytes and
// more; uncompressed, bit fields, RLE8 or RLE4). False for anything else.
bool ReadDibLayout(const BYTE* data, std::size_t size, DibLayout* layout);

// A new bitmap holding `layout.height` rows of pixels read from `pixels`
// (`available` bytes); null when they do not fit.
Bitmap* BitmapFromDib(const DibLayout& layout, const BYTE* pixels, std::size_t available);

// The rows of a DIB in memory as a surface, for reading.
Surface DibSurface(const DibLayout& layout, const BYTE* pixels);

}  // namespace z::gdi
