/*
 * Supplies the pixel memory for images: a replaceable current allocator, and a default one built
 * on the runtime heap and DIB sections. CreateDib first builds the header block, since
 * CreateDIBSection reads size, colours and masks from it, and then keeps header, bitmap and pixel
 * pointer together in the descriptor. FreeDib undoes both parts. The current pointer is atomic, so
 * it can be swapped while other threads read it, but a swap does not move blocks already handed
 * out.
 */
#include "imaging/core/base/mem_alloc.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// Constant initialisation makes both objects usable by constructors of other globals, whatever
// order those run in.
constinit DefaultMemAlloc defaultAllocator;
// Set by the format registry, which may run on a thread of its own while
// pictures are made.
constinit std::atomic<MemAlloc*> currentAllocator{&defaultAllocator};

constexpr DWORD kVga16Colors[16] = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};

RGBQUAD ToQuad(DWORD rgb) {
  return RGBQUAD{static_cast<BYTE>(rgb), static_cast<BYTE>(rgb >> 8), static_cast<BYTE>(rgb >> 16), 0};
}

void FillDefaultColors(RGBQUAD* table, int bitCount) {
  int n = 1 << bitCount;
  if (bitCount == 1) {
    table[0] = ToQuad(0x000000);
    table[1] = ToQuad(0xFFFFFF);
  } else if (bitCount == 4) {
    for (int i = 0; i < n; ++i) table[i] = ToQuad(kVga16Colors[i]);
  } else {
    // A grey ramp: at 8 bits, index 200 becomes red, green and blue 200.
    for (int i = 0; i < n; ++i) {
      BYTE v = static_cast<BYTE>(i);
      table[i] = RGBQUAD{v, v, v, 0};
    }
  }
}

// Header, colour table or masks in one heap block; null when the request
// cannot be described (no pixels, or more than 2 GB of them).
BITMAPINFOHEADER* MakeHeader(LONG width, LONG height, int bitCount, const DWORD* entries, int entryCount) {
  if (width <= 0 || height == 0 || bitCount <= 0 || bitCount > 32) return nullptr;
  // Computed in 64 bits so that the limit below sees the true product and negating the lowest LONG
  // cannot overflow.
  std::int64_t imageSize = DibStride(width, bitCount) * (height < 0 ? -std::int64_t{height} : height);
  if (imageSize > INT32_MAX) return nullptr;

  int colorCount = bitCount <= 8 ? 1 << bitCount : 0;
  // Above 8 bits the block is 56 bytes: the 40-byte header and room for the three 4-byte masks
  // behind it.
  std::size_t bytes = bitCount <= 8 ? sizeof(BITMAPINFOHEADER) + sizeof(RGBQUAD) * colorCount : 56;
  auto* header = static_cast<BITMAPINFOHEADER*>(std::calloc(1, bytes));
  if (!header) return nullptr;
  header->biSize = sizeof(BITMAPINFOHEADER);
  header->biWidth = width;
  header->biHeight = height;
  header->biPlanes = 1;
  header->biBitCount = static_cast<WORD>(bitCount);
  header->biSizeImage = static_cast<DWORD>(imageSize);
  header->biClrUsed = static_cast<DWORD>(colorCount);
  header->biCompression = BI_RGB;

  auto* masks = reinterpret_cast<DWORD*>(header + 1);
  if (bitCount > 8) {
    // Only exactly three entries count as masks; without them 16-bit pixels get 5-6-5, which must
    // be declared because BI_RGB would mean 5-5-5.
    if (entries && entryCount == 3) {
      std::memcpy(masks, entries, 3 * sizeof(DWORD));
      header->biCompression = BI_BITFIELDS;
    } else if (bitCount == 16) {
      masks[0] = 0xF800;
      masks[1] = 0x07E0;
      masks[2] = 0x001F;
      header->biCompression = BI_BITFIELDS;
    }
  } else if (!entries || entryCount <= 0) {
    FillDefaultColors(DibColors(header), bitCount);
  } else {
    // The block has room for 2^bitCount entries and no more.
    int n = entryCount < colorCount ? entryCount : colorCount;
    std::memcpy(DibColors(header), entries, static_cast<std::size_t>(n) * 4);
    // Ten entries at 4 bits give 10 here, and the other six stay zero from calloc.
    header->biClrUsed = static_cast<DWORD>(n);
  }
  return header;
}

}  // namespace

BYTE DefaultMemAlloc::CreateDib(DibDesc* out, LONG width, LONG height, int bitCount,
                                const DWORD* entries, int entryCount) {
  *out = DibDesc{};
  out->header = MakeHeader(width, height, bitCount, entries, entryCount);
  if (!out->header) return 0;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(out->header),
                                    DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap && bits) {
    // CreateDIBSection has read the sign by now; dropping it earlier would have given bottom-up
    // rows.
    if (out->header->biHeight < 0) out->header->biHeight = -out->header->biHeight;
    out->bitmap = bitmap;
    out->bits = bits;
    return 1;
  }
  // out->bitmap is still null at this point, so FreeDib would not delete this one.
  if (bitmap) DeleteObject(bitmap);
  FreeDib(out);
  return 0;
}

// Clears the descriptor at the end, so a second call finds nothing to free.
int DefaultMemAlloc::FreeDib(DibDesc* dib) {
  if (dib->header) std::free(dib->header);
  if (dib->bitmap) DeleteObject(dib->bitmap);
  *dib = DibDesc{};
  return 0;
}

void* DefaultMemAlloc::Alloc(std::size_t size) { return std::malloc(size); }

void* DefaultMemAlloc::Realloc(void* block, std::size_t size) { return std::realloc(block, size); }

void DefaultMemAlloc::Free(void* block) { std::free(block); }

// The word before the returned address holds the block's start, so the
// result lies at least one pointer into the block, rounded up to alignment.
void* DefaultMemAlloc::AllocAligned(std::size_t size, std::size_t alignment) {
  if (alignment == 0) alignment = 1;
  if (size > SIZE_MAX - alignment - sizeof(void*)) return nullptr;
  void* block = std::malloc(size + alignment + sizeof(void*));
  if (!block) return nullptr;
  auto start = reinterpret_cast<std::uintptr_t>(block);
  // With 8-byte pointers, a block at 1008 and alignment 16 give 1031 / 16 * 16 = 1024, and the
  // start is kept at 1016.
  std::uintptr_t result = (start + sizeof(void*) + alignment - 1) / alignment * alignment;
  std::memcpy(reinterpret_cast<void*>(result - sizeof(void*)), &block, sizeof(void*));
  return reinterpret_cast<void*>(result);
}

void DefaultMemAlloc::FreeAligned(void* block) {
  if (!block) return;
  void* start;
  std::memcpy(&start, static_cast<char*>(block) - sizeof(void*), sizeof(void*));
  std::free(start);
}

MemAlloc* DefaultMemAlloc::Release() { return this; }

MemAlloc* GetMemAlloc() { return currentAllocator.load(); }

void SetMemAlloc(MemAlloc* allocator) { currentAllocator.store(allocator ? allocator : &defaultAllocator); }

MemAlloc* GetDefaultMemAlloc() { return &defaultAllocator; }
