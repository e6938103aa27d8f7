// A bitmap: pixel memory it owns, its format and, for a DIB section, the
// header it was created from.
#pragma once

#include <memory>
#include <vector>

#include "platform/gdi/object.h"
#include "platform/gdi/pixel_format.h"

namespace z::gdi {

struct Bitmap final : GdiObject {
  static constexpr ObjectKind kKind = ObjectKind::Bitmap;
  Bitmap() : GdiObject(kKind) {}
  ~Bitmap() override;

  int width = 0;
  int height = 0;
  int stride = 0;  // bytes per row, a multiple of 4
  bool topDown = false;
  bool isDibSection = false;
  // A monochrome bitmap that is not a DIB section: drawn onto colour in the
  // context's text and background colours, as the platform does.
  bool monochrome = false;
  BYTE* pixels = nullptr;
  std::vector<RGBQUAD> colors;  // the colour table, up to 8 bits per pixel
  DWORD masks[3] = {0, 0, 0};   // red, green, blue for 16 and 32 bits
  BITMAPINFOHEADER header{};    // as given to CreateDIBSection
  HDC selectedInto = nullptr;

  PixelFormat Format() const;
  Surface View() const;
};

// Describes a new bitmap: allocates zeroed pixel memory for the given size
// and format. Null when the size is unusable or memory runs out.
struct BitmapShape {
  int width = 0;
  int height = 0;  // negative: top-down
  int bitCount = 32;
  std::vector<RGBQUAD> colors;
  DWORD masks[3] = {0, 0, 0};
};
Bitmap* NewBitmap(const BitmapShape& shape);

// The masks a format without explicit ones uses: 5-5-5 for 16 bits,
// 0x00RRGGBB for 32.
void DefaultMasks(int bitCount, DWORD masks[3]);
// The default table of a depth: black and white for 1 bit, the sixteen
// standard colours for 4, grey ramps otherwise.
std::vector<RGBQUAD> DefaultColorTable(int bitCount);

// Row stride of a DIB: ((width * bits + 31) / 32) * 4.
constexpr long long DibStride(long long width, int bitCount) { return ((width * bitCount + 31) / 32) * 4; }

}  // namespace z::gdi
