// Pixels of 16- and 32-bit BMP files: three colour masks say where red,
// green and blue lie. Channels are widened to 8 bits by shifting.
#pragma once

#include "platform/kernel/types.h"

struct ChannelMask {
  DWORD mask;
  int shift;  // lowest bit of the mask
  int bits;   // number of bits in the mask
};

struct PixelMasks {
  ChannelMask red;
  ChannelMask green;
  ChannelMask blue;
};

PixelMasks MakePixelMasks(DWORD red, DWORD green, DWORD blue);
// 5-5-5, as 16-bit files without masks are.
PixelMasks Default16BitMasks();
// Whether 32-bit pixels already are blue, green, red, unused.
bool IsBgrx(const PixelMasks& masks);

// count 16-bit little-endian pixels to blue, green, red bytes.
void Convert16ToBgr(const BYTE* in, BYTE* out, int count, const PixelMasks& masks);
// count 32-bit pixels to blue, green, red, 0, in place.
void Convert32ToBgrx(BYTE* row, int count, const PixelMasks& masks);
