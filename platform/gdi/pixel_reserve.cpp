#include "platform/gdi/pixel_reserve.h"

#include <cstdlib>
#include <memory>
#include <mutex>

namespace z::gdi {

namespace {
constexpr std::size_t kPageBytes = 4096;

struct FreeBlock {
  void operator()(BYTE* block) const { std::free(block); }
};

std::mutex reserve_lock;
// Freed at exit when no bitmap took it.
std::unique_ptr<BYTE, FreeBlock> reserved;
std::size_t reserved_bytes = 0;
}  // namespace

bool ReservePixels(std::size_t bytes) {
  std::unique_ptr<BYTE, FreeBlock> block(static_cast<BYTE*>(std::calloc(bytes, 1)));
  if (!block) return false;
  // Writing a zero faults each page in, ahead of the bitmap's own writes.
  for (std::size_t at = 0; at < bytes; at += kPageBytes) block.get()[at] = 0;
  std::lock_guard hold(reserve_lock);
  reserved = std::move(block);
  reserved_bytes = bytes;
  return true;
}

BYTE* TakeReservedPixels(std::size_t bytes) {
  std::lock_guard hold(reserve_lock);
  if (!reserved || reserved_bytes != bytes) return nullptr;
  reserved_bytes = 0;
  return reserved.release();
}

}  // namespace z::gdi
