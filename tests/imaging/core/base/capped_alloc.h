// The default allocator with a ceiling: bitmaps and blocks above it are
// refused, as memory that runs out would refuse them, so that pictures
// declaring huge sizes take the out-of-memory paths instead of filling the
// machine.
#pragma once

#include <cstddef>
#include <cstdint>

#include "imaging/core/base/mem_alloc.h"

namespace z::test {

class CappedAlloc final : public DefaultMemAlloc {
 public:
  constexpr CappedAlloc(std::int64_t mostPixelBytes, std::size_t largestBlock)
      : mostPixelBytes_(mostPixelBytes), largestBlock_(largestBlock) {}

  void* Alloc(std::size_t size) override { return size > largestBlock_ ? nullptr : DefaultMemAlloc::Alloc(size); }

  BYTE CreateDib(DibDesc* out, LONG width, LONG height, int bitCount, const DWORD* entries, int count) override {
    const std::int64_t rows = height < 0 ? -std::int64_t{height} : height;
    if (DibStride(width, bitCount) * rows > mostPixelBytes_) {
      *out = DibDesc{};
      return 0;
    }
    return DefaultMemAlloc::CreateDib(out, width, height, bitCount, entries, count);
  }

 private:
  std::int64_t mostPixelBytes_;
  std::size_t largestBlock_;
};

}  // namespace z::test
