// Pictures, allocators and pixel helpers for the image-processing tests.
#pragma once

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "imaging/core/base/img_bits.h"
#include "imaging/core/base/mem_alloc.h"
#include "tests/support/empty_alloc.h"

// Makes an allocator current for one scope.
class ScopedAlloc {
 public:
  explicit ScopedAlloc(MemAlloc* allocator) { SetMemAlloc(allocator); }
  ScopedAlloc(const ScopedAlloc&) = delete;
  ScopedAlloc& operator=(const ScopedAlloc&) = delete;
  // Resets to null rather than to the allocator that was current before, so an outer scope's
  // allocator is not restored when a nested scope ends.
  ~ScopedAlloc() { SetMemAlloc(nullptr); }
};

// A bottom-up DIB from the current allocator, freed at the end of its scope.
class TestDib {
 public:
  TestDib(int width, int height, int bitCount, const std::vector<DWORD>& colors = {}) {
    bits_.Reset();
    GetMemAlloc()->CreateDib(&bits_.dib, width, height, bitCount, colors.empty() ? nullptr : colors.data(),
                             static_cast<int>(colors.size()));
    // The header stays unset if creation fails; the accessors below read it unchecked. Colours
    // passed for depths above 8 leave biClrUsed alone.
    if (bits_.header && bitCount <= 8 && !colors.empty()) bits_.header->biClrUsed = static_cast<DWORD>(colors.size());
  }
  TestDib(const TestDib&) = delete;
  TestDib& operator=(const TestDib&) = delete;
  ~TestDib() { bits_.ReleasePixels(); }

  ImgBits& bits() { return bits_; }
  int width() const { return bits_.header->biWidth; }
  int height() const { return bits_.header->biHeight; }
  // Rows are padded to four bytes: 5 pixels at 24 bits take 15 bytes, so the stride is 16.
  int stride() const { return static_cast<int>(DibStride(width(), bits_.header->biBitCount)); }
  // Row 0 is the bottom row of the picture. The cast widens y before the multiplication.
  std::uint8_t* row(int y) { return static_cast<std::uint8_t*>(bits_.bits) + static_cast<std::ptrdiff_t>(y) * stride(); }
  std::size_t size() const { return static_cast<std::size_t>(stride()) * height(); }
  void Fill(std::uint8_t value) { std::memset(bits_.bits, value, size()); }
  // Draws one number per byte, padding included, so the same seed and dimensions repeat the same
  // picture.
  void Randomize(unsigned seed) {
    std::mt19937 random(seed);
    auto* p = static_cast<std::uint8_t*>(bits_.bits);
    for (std::size_t i = 0; i < size(); ++i) p[i] = static_cast<std::uint8_t>(random());
  }
  // For 24-bit pictures only; coordinates are not checked, and each channel keeps its low 8 bits.
  void Set24(int x, int y, int r, int g, int b) {
    std::uint8_t* p = row(y) + 3 * x;
    p[0] = static_cast<std::uint8_t>(b);
    p[1] = static_cast<std::uint8_t>(g);
    p[2] = static_cast<std::uint8_t>(r);
  }
  std::uint16_t Get16(int x, int y) { return static_cast<std::uint16_t>(row(y)[2 * x] | (row(y)[2 * x + 1] << 8)); }
  // Low byte first: 0xF800 is stored as 00 F8.
  void Set16(int x, int y, std::uint16_t v) {
    row(y)[2 * x] = static_cast<std::uint8_t>(v);
    row(y)[2 * x + 1] = static_cast<std::uint8_t>(v >> 8);
  }

 private:
  ImgBits bits_;
};

// Channels must be 0 to 255, or bits spill into the neighbouring field. Example: (255, 0, 0) gives
// 31 << 11 = 0xF800.
inline std::uint16_t Pack565(int r, int g, int b) {
  return static_cast<std::uint16_t>(((g >> 2) << 5) | (b >> 3) | ((r >> 3) << 11));
}

// Entry i has all three channels equal to i, so 16 entries end at 0x0F0F0F, not white. Beyond 256
// entries the channels would carry into each other.
inline std::vector<DWORD> GreyTable(int count) {
  std::vector<DWORD> t(count);
  for (int i = 0; i < count; ++i) t[i] = static_cast<DWORD>(i * 0x010101);
  return t;
}
