// Conversion of true-colour pixels (a display's own format, described by
// channel masks) into the layouts of PixelBuffer. Shared by the back ends.
#pragma once

#include <cstddef>

#include "platform/display/driver.h"

namespace z::display {

// A true-colour format: bits per pixel (16, 24 or 32) and where each channel
// sits; msbFirst for big-endian pixel bytes (a remote X server).
struct MaskedFormat {
  int bitsPerPixel = 32;
  DWORD red = 0xFF0000;
  DWORD green = 0x00FF00;
  DWORD blue = 0x0000FF;
  bool msbFirst = false;
};

MaskedFormat FormatOf(PixelLayout layout);

// One channel of a masked pixel: where it sits and how it widens to 8 bits
// (by repeating its top bits, so full scale stays full scale).
struct Channel {
  int shift = 0;
  int bits = 0;
  DWORD mask = 0;

  explicit Channel(DWORD m);
  DWORD To8(DWORD pixel) const {
    if (bits == 0) return 0;
    DWORD v = (pixel & mask) >> shift;
    if (bits >= 8) return v >> (bits - 8);
    DWORD out = v << (8 - bits);
    for (int filled = bits; filled < 8; filled += bits) out |= out >> bits;
    return out & 0xFF;
  }
  DWORD From8(DWORD v8) const {
    if (bits == 0) return 0;
    DWORD v = bits >= 8 ? v8 << (bits - 8) : v8 >> (8 - bits);
    return (v << shift) & mask;
  }
};

// Converts to.height rows of to.width pixels from `src` (top row first,
// `srcStride` bytes apart) into `to`.
void ConvertPixels(const BYTE* src, std::ptrdiff_t srcStride, const MaskedFormat& from, const PixelBuffer& to);

}  // namespace z::display
