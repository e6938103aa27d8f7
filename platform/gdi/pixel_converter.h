// Maps pixel values of one format onto the nearest values of another,
// through colour tables and masks.
#pragma once

#include <vector>

#include "platform/gdi/pixel_format.h"

namespace z::gdi {

class PixelConverter {
 public:
  PixelConverter(const PixelFormat& from, const PixelFormat& to);
  // A monochrome destination made from colour: the background colour becomes
  // 1 (white) and every other colour 0, as for a monochrome bitmap.
  static PixelConverter ToMonochrome(const PixelFormat& from, COLORREF background);

  bool Identity() const { return identity_; }
  DWORD operator()(DWORD value);
  void Row(DWORD* values, int count);

 private:
  DWORD Convert(DWORD value);

  PixelFormat from_, to_;
  bool identity_ = false;
  bool toMono_ = false;
  COLORREF monoBackground_ = 0;
  std::vector<DWORD> byIndex_;  // sources with a colour table
  struct Remembered {
    DWORD key = 0xFFFFFFFF;
    DWORD value = 0;
  };
  std::vector<Remembered> recent_;  // destinations with a colour table
};

}  // namespace z::gdi
