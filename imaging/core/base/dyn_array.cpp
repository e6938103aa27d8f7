/*
 * Grows an array by reallocating its storage in multiples of step, and empties it with an optional
 * call per element. The struct has no initial values, so Init must run before the first Append or
 * Clear.
 */
#include "imaging/core/base/dyn_array.h"

#include <cstdlib>
#include <cstring>

void DynArray::Init(CleanupFn fn) {
  cleanup = fn;
  borrowed = 0;
  count = 0;
  capacity = 0;
  step = kDefaultStep;
  storage = nullptr;
}

void* DynArray::Append(std::int32_t n, std::size_t elementSize) {
  if (n < 0) return nullptr;
  if (capacity < count + n) {
    // With a positive step this adds more than n slots: capacity 20, step 20 and n = 25 give 20 +
    // 20 * 2 = 60.
    std::int32_t grown = capacity + step * (n / step + 1);
    void* bigger = std::realloc(storage, static_cast<std::size_t>(grown) * elementSize);
    if (!bigger) {
      // The array becomes empty rather than half-grown.
      std::free(storage);
      storage = nullptr;
      count = capacity = 0;
      return nullptr;
    }
    storage = bigger;
    capacity = grown;
  }
  auto* first = static_cast<unsigned char*>(storage) + static_cast<std::size_t>(count) * elementSize;
  std::memset(first, 0, static_cast<std::size_t>(n) * elementSize);
  count += n;
  return first;
}

void DynArray::Clear(std::size_t elementSize) {
  if (!borrowed) {
    if (cleanup) {
      auto* p = static_cast<unsigned char*>(storage);
      for (std::int32_t i = 0; i < count; ++i) cleanup(p + static_cast<std::size_t>(i) * elementSize);
    }
    std::free(storage);
  }
  storage = nullptr;
  count = capacity = 0;
}
