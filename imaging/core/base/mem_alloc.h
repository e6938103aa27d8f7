// The replaceable pixel-memory allocator. Every DIB and buffer of the image
// library comes from the current MemAlloc; the same object is handed to each
// codec plug-in, so pixels made in one module can be freed in another. The
// table of operations is a binary contract between separately built modules:
// keep the slot order.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/gdi/gdi.h"
#include "platform/kernel/types.h"

// A DIB section: heap block with the header and colour table (or masks),
// the bitmap object, and the pixel rows that belong to the bitmap object.
struct DibDesc {
  BITMAPINFOHEADER* header;
  HBITMAP bitmap;
  void* bits;
};
static_assert(offsetof(DibDesc, header) == 0);
static_assert(offsetof(DibDesc, bitmap) == 8);
static_assert(offsetof(DibDesc, bits) == 16);
static_assert(sizeof(DibDesc) == 24);

class MemAlloc {
 public:
  // Slot 0. entries: colour table (0x00RRGGBB words) for up to 8 bits per
  // pixel, or three colour masks above; may be null. A negative height asks
  // for top-down rows; the header then shows the height as positive.
  virtual BYTE CreateDib(DibDesc* out, LONG width, LONG height, int bitCount,
                         const DWORD* entries, int entryCount) = 0;
  virtual int FreeDib(DibDesc* dib) = 0;                                   // slot 1
  virtual void* Alloc(std::size_t size) = 0;                               // slot 2
  virtual void* Realloc(void* block, std::size_t size) = 0;                // slot 3
  virtual void Free(void* block) = 0;                                      // slot 4
  virtual void* AllocAligned(std::size_t size, std::size_t alignment) = 0;  // slot 5
  virtual void FreeAligned(void* block) = 0;                               // slot 6
  virtual MemAlloc* Release() = 0;                                         // slot 7

 protected:
  // Allocators are never deleted through this interface.
  ~MemAlloc() = default;
};

// The allocator of this module: the runtime heap and the platform's DIB sections.
class DefaultMemAlloc : public MemAlloc {
 public:
  constexpr DefaultMemAlloc() = default;
  BYTE CreateDib(DibDesc* out, LONG width, LONG height, int bitCount,
                 const DWORD* entries, int entryCount) override;
  int FreeDib(DibDesc* dib) override;
  void* Alloc(std::size_t size) override;
  void* Realloc(void* block, std::size_t size) override;
  void Free(void* block) override;
  void* AllocAligned(std::size_t size, std::size_t alignment) override;
  void FreeAligned(void* block) override;
  MemAlloc* Release() override;
};

MemAlloc* GetMemAlloc();
// Makes another allocator current (no ownership taken); null restores the default.
void SetMemAlloc(MemAlloc* allocator);
MemAlloc* GetDefaultMemAlloc();

// Bytes per row of a DIB: rows are aligned to 4 bytes.
constexpr std::int64_t DibStride(std::int64_t width, int bitCount) {
  return ((width * bitCount + 31) / 32) * 4;
}

// The colour table (or the masks) behind a header.
inline RGBQUAD* DibColors(BITMAPINFOHEADER* header) { return reinterpret_cast<RGBQUAD*>(header + 1); }
inline const RGBQUAD* DibColors(const BITMAPINFOHEADER* header) {
  return reinterpret_cast<const RGBQUAD*>(header + 1);
}
