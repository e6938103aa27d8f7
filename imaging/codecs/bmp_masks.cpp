/*
 * Reduces each colour mask once to a shift and a bit count, which the row loops then apply to
 * every pixel.
 */
#include "imaging/codecs/bmp_masks.h"

#include <bit>

namespace {

ChannelMask MakeChannel(DWORD mask) {
  if (mask == 0) return {0, 0, 0};
  return {mask, std::countr_zero(mask), std::popcount(mask)};
}

// Brings the channel's top bit to bit 7, so a full 5-bit value of 31 becomes 248, not 255, and a
// 10-bit value loses its two lowest bits. A mask of 0 gives 0.
inline BYTE Channel(DWORD pixel, const ChannelMask& c) {
  DWORD v = (pixel & c.mask) >> c.shift;
  return static_cast<BYTE>(c.bits >= 8 ? v >> (c.bits - 8) : v << (8 - c.bits));
}

}  // namespace

PixelMasks MakePixelMasks(DWORD red, DWORD green, DWORD blue) {
  return {MakeChannel(red), MakeChannel(green), MakeChannel(blue)};
}

PixelMasks Default16BitMasks() { return MakePixelMasks(0x7C00, 0x03E0, 0x001F); }

bool IsBgrx(const PixelMasks& m) {
  return m.red.mask == 0x00FF0000 && m.green.mask == 0x0000FF00 && m.blue.mask == 0x000000FF;
}

void Convert16ToBgr(const BYTE* in, BYTE* out, int count, const PixelMasks& m) {
  for (int i = 0; i < count; ++i, in += 2, out += 3) {
    DWORD p = static_cast<DWORD>(in[0] | (in[1] << 8));
    out[0] = Channel(p, m.blue);
    out[1] = Channel(p, m.green);
    out[2] = Channel(p, m.red);
  }
}

void Convert32ToBgrx(BYTE* row, int count, const PixelMasks& m) {
  for (int i = 0; i < count; ++i, row += 4) {
    // The whole pixel is gathered first because the writes below replace the bytes it came from.
    DWORD p = static_cast<DWORD>(row[0]) | (static_cast<DWORD>(row[1]) << 8) |
              (static_cast<DWORD>(row[2]) << 16) | (static_cast<DWORD>(row[3]) << 24);
    row[0] = Channel(p, m.blue);
    row[1] = Channel(p, m.green);
    row[2] = Channel(p, m.red);
    row[3] = 0;
  }
}
