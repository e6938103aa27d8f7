// Pixel formats of device-independent bitmaps and views of pixel memory.
// A pixel value is the colour-table index for up to 8 bits per pixel and the
// stored word for 16, 24 and 32 bits (24: 0xRRGGBB from bytes blue, green, red).
#pragma once

#include <cstddef>

#include "platform/display/driver.h"
#include "platform/gdi/bitmaps.h"

namespace z::gdi {

struct PixelFormat {
  int bitCount = 32;
  DWORD red = 0xFF0000, green = 0x00FF00, blue = 0x0000FF;  // 16 and 32 bits
  const RGBQUAD* table = nullptr;                            // up to 8 bits
  int tableSize = 0;
};

bool SameFormat(const PixelFormat& a, const PixelFormat& b);
// Every bit of a pixel value.
DWORD PixelMask(const PixelFormat& format);
COLORREF PixelToColor(const PixelFormat& format, DWORD pixel);
// The exact pixel for true-colour formats, the nearest table entry otherwise.
DWORD ColorToPixel(const PixelFormat& format, COLORREF color);
// The format of a display buffer layout.
PixelFormat FormatOfLayout(z::display::PixelLayout layout);

// A view of pixel memory: the top row first, rows `stride` bytes apart
// (negative for bottom-up memory).
struct Surface {
  BYTE* bits = nullptr;
  std::ptrdiff_t stride = 0;
  int width = 0;
  int height = 0;
  PixelFormat format;

  BYTE* Row(int y) const { return bits + y * stride; }
};

Surface SurfaceOf(const z::display::PixelBuffer& buffer);
// The layout a surface has when it is one of the display's, so the display
// can write into it directly.
bool LayoutOf(const PixelFormat& format, z::display::PixelLayout* layout);

DWORD ReadPixel(const Surface& s, int x, int y);
void WritePixel(const Surface& s, int x, int y, DWORD value);
// `count` pixel values of row y from column x, and back.
void UnpackRow(const Surface& s, int y, int x, int count, DWORD* out);
void PackRow(const Surface& s, int y, int x, int count, const DWORD* in);

}  // namespace z::gdi
