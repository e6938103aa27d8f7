// Conversions of whole rows of true-colour pixels, the inner loops of BMP
// decoding. Pixels are blue, green, red (and an unused fourth byte).
#pragma once

#include "platform/kernel/types.h"

// One pixel (blue, green, red) to 5-6-5.
inline WORD Pack565(const BYTE* bgr) {
  return static_cast<WORD>(((bgr[2] & 0xF8) << 8) | ((bgr[1] & 0xFC) << 3) | (bgr[0] >> 3));
}

// count pixels of inBytes (3 or 4) bytes to 5-6-5. With 3-byte pixels up to
// four bytes behind the last pixel are read (not used): the input needs that
// much room after it.
void PackRow565(const BYTE* in, int inBytes, WORD* out, int count);
// count 4-byte pixels to 3-byte ones; writes exactly 3 * count bytes.
void DropFourthBytes(const BYTE* in, BYTE* out, int count);
