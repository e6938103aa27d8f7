// Pictures and files for the image tests.
#pragma once

#include <cstring>

#include "imaging/core/image.h"
#include "tests/io/file_test_util.h"

// A 24-bit picture whose bytes follow a pattern of their position.
inline void Paint(Image& image, int seed = 0) {
  auto* rows = static_cast<BYTE*>(image.bits.bits);
  const int height = image.bits.header->biHeight;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < image.stride; ++x) rows[y * image.stride + x] = static_cast<BYTE>(x * 13 + y * 7 + seed);
  }
}

inline bool SamePixels(const Image& a, const Image& b) {
  if (a.bits.header == nullptr || b.bits.header == nullptr) return false;
  if (a.stride != b.stride || a.bits.header->biHeight != b.bits.header->biHeight) return false;
  const std::size_t size = static_cast<std::size_t>(a.stride) * a.bits.header->biHeight;
  return std::memcmp(a.bits.bits, b.bits.bits, size) == 0;
}
