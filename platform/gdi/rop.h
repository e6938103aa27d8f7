// Raster operations evaluated bit by bit on pixel values.
#pragma once

#include "platform/kernel/types.h"

namespace z::gdi {

// The operation's truth table: bit (P * 4 + S * 2 + D) of the code is the
// result for those input bits. The code is bits 16-23 of a raster operation.
constexpr BYTE RopCode(DWORD rop) { return static_cast<BYTE>(rop >> 16); }
constexpr bool RopUsesSource(BYTE code) { return ((code >> 2) ^ code) & 0x33; }
constexpr bool RopUsesPattern(BYTE code) { return ((code >> 4) ^ code) & 0x0F; }
constexpr bool RopUsesDestination(BYTE code) { return ((code >> 1) ^ code) & 0x55; }

DWORD Rop3(BYTE code, DWORD pattern, DWORD source, DWORD destination);
// dst[i] = op(pattern, src[i], dst[i]) within `mask`; src may be null when unused.
void Rop3Row(BYTE code, DWORD pattern, const DWORD* src, DWORD* dst, int count, DWORD mask);

// A mix mode (R2_*) as a ternary code over pen (as pattern) and destination.
BYTE Rop2Code(int mode);

}  // namespace z::gdi
