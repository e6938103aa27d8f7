/*
 * Combines pattern, source and destination pixels by an 8-bit truth table. Rop3Row applies a code
 * along a row, with direct expressions for common codes and Rop3 for the rest. Rop2Code turns a
 * mix mode into the same kind of code.
 */
#include "platform/gdi/rop.h"

namespace z::gdi {

DWORD Rop3(BYTE code, DWORD p, DWORD s, DWORD d) {
  DWORD result = 0;
  for (int i = 0; i < 8; ++i) {
    if (!((code >> i) & 1)) continue;
    // Adds the bit positions whose three inputs match row i. Code 0xCC sets rows 2, 3, 6 and 7,
    // exactly those with the source bit on, so the result is s.
    result |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
  }
  return result;
}

namespace {

template <typename Op>
void Each(const DWORD* src, DWORD* dst, int count, DWORD mask, Op op) {
  // A null source reads as 0. The mask removes bits above the pixel depth, which inverting
  // operations would set.
  for (int i = 0; i < count; ++i) dst[i] = op(src ? src[i] : 0, dst[i]) & mask;
}

}  // namespace

void Rop3Row(BYTE code, DWORD p, const DWORD* src, DWORD* dst, int count, DWORD mask) {
  switch (code) {
    case 0xCC: return Each(src, dst, count, mask, [](DWORD s, DWORD) { return s; });
    case 0x66: return Each(src, dst, count, mask, [](DWORD s, DWORD d) { return s ^ d; });
    case 0x88: return Each(src, dst, count, mask, [](DWORD s, DWORD d) { return s & d; });
    case 0xEE: return Each(src, dst, count, mask, [](DWORD s, DWORD d) { return s | d; });
    case 0x33: return Each(src, dst, count, mask, [](DWORD s, DWORD) { return ~s; });
    case 0x55: return Each(src, dst, count, mask, [](DWORD, DWORD d) { return ~d; });
    case 0xF0: return Each(src, dst, count, mask, [p](DWORD, DWORD) { return p; });
    case 0x5A: return Each(src, dst, count, mask, [p](DWORD, DWORD d) { return p ^ d; });
    case 0x00: return Each(src, dst, count, mask, [](DWORD, DWORD) { return DWORD{0}; });
    case 0xFF: return Each(src, dst, count, mask, [](DWORD, DWORD) { return ~DWORD{0}; });
    case 0xAA: return;
    default: return Each(src, dst, count, mask, [code, p](DWORD s, DWORD d) { return Rop3(code, p, s, d); });
  }
}

BYTE Rop2Code(int mode) {
  // Mix mode m has the truth table (m - 1) over (pen * 2 + destination);
  // spread it over the source bit, which the pen ignores.
  const int table = (mode - 1) & 0xF;
  BYTE code = 0;
  // Mode 13 has table 12 (binary 1100), true when the pen bit is 1, so bits 4 to 7 are set and the
  // code is 0xF0.
  for (int i = 0; i < 8; ++i) {
    const int pen = (i >> 2) & 1, dst = i & 1;
    if ((table >> (pen * 2 + dst)) & 1) code |= static_cast<BYTE>(1 << i);
  }
  return code;
}

}  // namespace z::gdi
