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

// Converts to.height rows of to.width pixels from `src` (top row first,
// `srcStride` bytes apart) into `to`.
void ConvertPixels(const BYTE* src, std::ptrdiff_t srcStride, const MaskedFormat& from, const PixelBuffer& to);

}  // namespace z::display
