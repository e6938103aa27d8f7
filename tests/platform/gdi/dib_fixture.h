// A DIB section selected into its own memory context, for the drawing tests.
#pragma once

#include <cstring>
#include <vector>

#include "platform/gdi/gdi.h"

namespace z::test {

struct DibShape {
  int width = 8;
  int height = 8;  // negative: top-down
  int bits = 24;
  std::vector<RGBQUAD> colors;  // up to 8 bits; empty: the default table
  std::vector<DWORD> masks;     // 16/32 bits: three masks (BI_BITFIELDS)
};

// Owns both the bitmap and the context and keeps them selected together for its whole life. A
// refused creation is not reported here: bitmap is then null, and a test that cares has to check
// it.
class Dib {
 public:
  explicit Dib(const DibShape& shape) {
    // Room for the largest table, 256 entries. The masks go in the same place after the header, so
    // when a shape gives both, the masks win.
    std::vector<BYTE> info(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
    auto* h = reinterpret_cast<BITMAPINFOHEADER*>(info.data());
    h->biSize = sizeof(BITMAPINFOHEADER);
    h->biWidth = shape.width;
    h->biHeight = shape.height;
    h->biPlanes = 1;
    h->biBitCount = static_cast<WORD>(shape.bits);
    BYTE* after = info.data() + sizeof(BITMAPINFOHEADER);
    if (!shape.masks.empty()) {
      h->biCompression = BI_BITFIELDS;
      // Copies 12 bytes, so a shape that sets masks must give three.
      std::memcpy(after, shape.masks.data(), 12);
    } else if (shape.bits <= 8) {
      std::vector<RGBQUAD> table = shape.colors;
      if (table.empty()) {
        for (int i = 0; i < (1 << shape.bits); ++i) {
          // An even grey ramp from black to white: at 2 bits the values are 0, 85, 170 and 255.
          const BYTE v = static_cast<BYTE>(i * 255 / ((1 << shape.bits) - 1));
          table.push_back({v, v, v, 0});
        }
      }
      // Tells the reader how many entries are valid, as a shape may give fewer than the depth
      // allows.
      h->biClrUsed = static_cast<DWORD>(table.size());
      std::memcpy(after, table.data(), table.size() * sizeof(RGBQUAD));
    }
    bitmap = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(info.data()), DIB_RGB_COLORS, &bits, nullptr, 0);
    dc = CreateCompatibleDC(nullptr);
    previous = SelectObject(dc, bitmap);
    width = shape.width;
    height = shape.height < 0 ? -shape.height : shape.height;
  }
  ~Dib() {
    // The order matters: a bitmap that is still selected cannot be deleted.
    SelectObject(dc, previous);
    DeleteDC(dc);
    DeleteObject(bitmap);
  }
  // A copy would release the same handles twice.
  Dib(const Dib&) = delete;
  Dib& operator=(const Dib&) = delete;

  void Fill(COLORREF color) {
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) SetPixel(dc, x, y, color);
  }
  std::vector<COLORREF> Pixels() const {
    std::vector<COLORREF> out;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) out.push_back(GetPixel(dc, x, y));
    return out;
  }
  // Raw rows in memory order, padding included; a bottom-up bitmap therefore starts with its
  // lowest row.
  std::vector<BYTE> Bytes() const {
    BITMAP bm{};
    GetObjectW(bitmap, sizeof bm, &bm);
    const BYTE* p = static_cast<const BYTE*>(bits);
    return std::vector<BYTE>(p, p + static_cast<std::size_t>(bm.bmWidthBytes) * bm.bmHeight);
  }

  HBITMAP bitmap = nullptr;
  // Points into the bitmap's own memory and ends with it.
  void* bits = nullptr;
  HDC dc = nullptr;
  HGDIOBJ previous = nullptr;
  int width = 0;
  int height = 0;
};

}  // namespace z::test
