// An allocator for failure paths: its plain blocks always run out while
// bitmaps still come from the default allocator.
#pragma once

#include "imaging/core/base/mem_alloc.h"

class EmptyAlloc final : public MemAlloc {
 public:
  BYTE CreateDib(DibDesc* out, LONG w, LONG h, int bits, const DWORD* e, int n) override {
    return GetDefaultMemAlloc()->CreateDib(out, w, h, bits, e, n);
  }
  int FreeDib(DibDesc* d) override { return GetDefaultMemAlloc()->FreeDib(d); }
  void* Alloc(std::size_t) override { return nullptr; }
  void* Realloc(void*, std::size_t) override { return nullptr; }
  void Free(void* block) override { GetDefaultMemAlloc()->Free(block); }
  void* AllocAligned(std::size_t, std::size_t) override { return nullptr; }
  void FreeAligned(void* block) override { GetDefaultMemAlloc()->FreeAligned(block); }
  MemAlloc* Release() override { return this; }
};
