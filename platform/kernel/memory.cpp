// Local and heap blocks: malloc'd with a header that records the size.
#include "platform/kernel/memory.h"

#include "platform/kernel/errors.h"

#include <cstdlib>
#include <cstring>

namespace {

// The alignment pads the struct to 16 bytes, so a block that starts one header past a
// 16-byte-aligned allocation is 16-byte aligned too.
struct alignas(16) BlockHeader {
  std::size_t size;
};

// Steps back one header from the pointer the caller holds, so the block must be non-null and come
// from Allocate or Resize.
BlockHeader* HeaderOf(LPCVOID block) {
  return const_cast<BlockHeader*>(static_cast<const BlockHeader*>(block) - 1);
}

void* Allocate(std::size_t bytes, bool zero) {
  // Keeps the sum below from wrapping: a request of SIZE_MAX plus the 16-byte header would come
  // out as 15 bytes.
  if (bytes > SIZE_MAX - sizeof(BlockHeader)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  // A request for 0 bytes still allocates the header, so success gives a non-null block of size 0.
  void* raw = zero ? std::calloc(1, sizeof(BlockHeader) + bytes) : std::malloc(sizeof(BlockHeader) + bytes);
  if (!raw) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  auto* header = static_cast<BlockHeader*>(raw);
  header->size = bytes;
  return header + 1;
}

void Release(LPVOID block) {
  if (block) std::free(HeaderOf(block));
}

// Resizes; may move only when moveable. Added bytes are cleared on request.
void* Resize(LPVOID block, std::size_t bytes, bool moveable, bool zero) {
  BlockHeader* header = HeaderOf(block);
  std::size_t old = header->size;
  if (bytes > old && !moveable) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);  // cannot grow in place
    return nullptr;
  }
  // Shrinking in place only rewrites the recorded size. After going from 100 to 40 bytes, a fixed
  // request for 60 counts as growth and is refused.
  if (bytes <= old && !moveable) {
    header->size = bytes;
    return block;
  }
  if (bytes > SIZE_MAX - sizeof(BlockHeader)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  auto* grown = static_cast<BlockHeader*>(std::realloc(header, sizeof(BlockHeader) + bytes));
  // A failed realloc leaves the old block intact, so the caller still owns it.
  if (!grown) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  grown->size = bytes;
  // The old size was read before realloc, as the header now holds the new one. Growing from 10 to
  // 30 clears bytes 10 to 29.
  if (zero && bytes > old) std::memset(reinterpret_cast<char*>(grown + 1) + old, 0, bytes - old);
  return grown + 1;
}

// The one process heap's handle: any distinct non-null value.
int process_heap_tag;

bool IsProcessHeap(HANDLE heap) {
  if (heap == &process_heap_tag) return true;
  SetLastError(ERROR_INVALID_HANDLE);
  return false;
}

}  // namespace

HLOCAL LocalAlloc(UINT flags, std::size_t bytes) { return Allocate(bytes, flags & LMEM_ZEROINIT); }

HLOCAL LocalFree(HLOCAL block) {
  Release(block);
  return nullptr;
}

HLOCAL LocalReAlloc(HLOCAL block, std::size_t bytes, UINT flags) {
  if (!block) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return Resize(block, bytes, flags & LMEM_MOVEABLE, flags & LMEM_ZEROINIT);
}

std::size_t LocalSize(HLOCAL block) { return block ? HeaderOf(block)->size : 0; }
LPVOID LocalLock(HLOCAL block) { return block; }
BOOL LocalUnlock(HLOCAL) { return FALSE; }  // never locked: nothing to count down

HANDLE GetProcessHeap() { return &process_heap_tag; }

LPVOID HeapAlloc(HANDLE heap, DWORD flags, std::size_t bytes) {
  return IsProcessHeap(heap) ? Allocate(bytes, flags & HEAP_ZERO_MEMORY) : nullptr;
}

LPVOID HeapReAlloc(HANDLE heap, DWORD flags, LPVOID block, std::size_t bytes) {
  if (!IsProcessHeap(heap)) return nullptr;
  if (!block) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Heap blocks may move on any resize, so the caller must go on with the returned pointer.
  return Resize(block, bytes, true, flags & HEAP_ZERO_MEMORY);
}

BOOL HeapFree(HANDLE heap, DWORD, LPVOID block) {
  if (!IsProcessHeap(heap)) return FALSE;
  Release(block);
  return TRUE;
}

std::size_t HeapSize(HANDLE heap, DWORD, LPCVOID block) {
  // Failure is the largest size_t because 0 is a valid block size; LocalSize instead gives 0 for
  // null.
  if (!IsProcessHeap(heap) || !block) return static_cast<std::size_t>(-1);
  return HeaderOf(block)->size;
}
