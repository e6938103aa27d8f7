// A 24-bit DIB section in its own memory context, for the benchmarks.
#pragma once

#include "platform/gdi/gdi.h"

namespace z::bench {

struct Dib24 {
  Dib24(int w, int h) : width(w), height(h) {
    BITMAPINFO info{};
    info.bmiHeader = {40, w, h, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    dc = CreateCompatibleDC(nullptr);
    old = SelectObject(dc, bitmap);
  }
  ~Dib24() {
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
  }
  std::size_t Bytes() const { return static_cast<std::size_t>((width * 3 + 3) & ~3) * height; }

  int width, height;
  void* bits = nullptr;
  HBITMAP bitmap = nullptr;
  HDC dc = nullptr;
  HGDIOBJ old = nullptr;
};

}  // namespace z::bench
