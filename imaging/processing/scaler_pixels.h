// Reading source pixels and writing destination pixels for both scalers.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "platform/gdi/bitmaps.h"
#include "platform/kernel/types.h"

namespace z::scaling {

struct Channels {
  unsigned blue, green, red;
};

// x: byte offset of the pixel in its row for 8 bits and more, else the pixel index.
template <int Bits>
inline Channels ReadPixel(const std::uint8_t* row, std::int64_t x, const RGBQUAD* colors) {
  if constexpr (Bits == 24) {
    return {row[x], row[x + 1], row[x + 2]};
  } else if constexpr (Bits == 16) {
    std::uint16_t p;
    std::memcpy(&p, row + x, 2);
    return {(p & 0x1Fu) * 8, (p >> 3) & 0xFCu, (p >> 8) & 0xF8u};
  } else {
    unsigned index;
    if constexpr (Bits == 8) index = row[x];
    if constexpr (Bits == 4) index = (x & 1) ? row[x / 2] & 0x0F : row[x / 2] >> 4;
    if constexpr (Bits == 2) index = (row[x / 4] >> (6 - 2 * (x % 4))) & 3;
    if constexpr (Bits == 1) index = (row[x / 8] >> (7 - x % 8)) & 1;
    const RGBQUAD& c = colors[index];
    return {c.rgbBlue, c.rgbGreen, c.rgbRed};
  }
}

struct Tables {
  const std::uint8_t* red;
  const std::uint8_t* green;
  const std::uint8_t* blue;
};

// DstBits 16 writes 5-6-5; 24 writes the table outputs as blue, green, red bytes.
template <int DstBits>
inline void WritePixel(std::uint8_t* at, const Tables& t, unsigned red, unsigned green, unsigned blue) {
  if constexpr (DstBits == 24) {
    at[0] = t.blue[blue];
    at[1] = t.green[green];
    at[2] = t.red[red];
  } else {
    const std::uint16_t v = static_cast<std::uint16_t>(((t.green[green] >> 2) << 5) | (t.blue[blue] >> 3) |
                                                       ((t.red[red] >> 3) << 11));
    std::memcpy(at, &v, 2);
  }
}

// The tables' outputs already in their 5-6-5 places, one lookup per channel.
struct Packed565 {
  explicit Packed565(const Tables& t) {
    for (int i = 0; i < 256; ++i) {
      red[i] = static_cast<std::uint16_t>((t.red[i] >> 3) << 11);
      green[i] = static_cast<std::uint16_t>((t.green[i] >> 2) << 5);
      blue[i] = static_cast<std::uint16_t>(t.blue[i] >> 3);
    }
  }
  std::uint16_t red[256], green[256], blue[256];
};

// Source bit counts both scalers read, and destination bit counts they write.
inline bool IsSourceDepth(int bits) {
  return bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 16 || bits == 24;
}
inline bool IsDestinationDepth(int bits) { return bits == 16 || bits == 24; }

// Calls f.template operator()<SrcBits, DstBits>() for the given depths.
template <typename F>
inline bool DispatchDepths(int srcBits, int dstBits, F&& f) {
  auto withDst = [&](auto srcTag) {
    constexpr int S = decltype(srcTag)::value;
    if (dstBits == 24) f.template operator()<S, 24>();
    else f.template operator()<S, 16>();
    return true;
  };
  switch (srcBits) {
    case 1: return withDst(std::integral_constant<int, 1>{});
    case 2: return withDst(std::integral_constant<int, 2>{});
    case 4: return withDst(std::integral_constant<int, 4>{});
    case 8: return withDst(std::integral_constant<int, 8>{});
    case 16: return withDst(std::integral_constant<int, 16>{});
    case 24: return withDst(std::integral_constant<int, 24>{});
    default: return false;
  }
}

}  // namespace z::scaling
