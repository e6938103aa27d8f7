// A block of bytes from the current allocator (GetMemAlloc), freed through
// the same allocator when the owner goes. get() is null when the allocation
// failed or nothing was asked for.
#pragma once

#include <cstddef>
#include <utility>

#include "imaging/core/base/mem_alloc.h"

class MemBlock {
 public:
  MemBlock() = default;
  explicit MemBlock(std::size_t size) : bytes_(static_cast<BYTE*>(GetMemAlloc()->Alloc(size ? size : 1))) {}
  ~MemBlock() {
    if (bytes_) GetMemAlloc()->Free(bytes_);
  }
  MemBlock(MemBlock&& other) noexcept : bytes_(std::exchange(other.bytes_, nullptr)) {}
  MemBlock& operator=(MemBlock&& other) noexcept {
    std::swap(bytes_, other.bytes_);
    return *this;
  }

  BYTE* get() const { return bytes_; }

 private:
  BYTE* bytes_ = nullptr;
};
