/*
 * Spreads packed palette indices to one byte per pixel, copying 8-bit rows as they are.
 */
#include "companions/plugins/common/palette_indices.h"

#include <cstring>

void UnpackIndices(const BYTE* row, int bitCount, int width, BYTE* out) {
  if (bitCount == 8) {
    std::memcpy(out, row, static_cast<std::size_t>(width));
    return;
  }
  const int perByte = 8 / bitCount, mask = (1 << bitCount) - 1;
  for (int x = 0; x < width; ++x) {
    // The leftmost pixel sits in the highest bits: at 4 bits, x = 0 shifts by 4 and x = 1 by 0.
    const int shift = 8 - bitCount * (x % perByte + 1);
    out[x] = static_cast<BYTE>((row[x / perByte] >> shift) & mask);
  }
}
