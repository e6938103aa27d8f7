// A growable array of fixed-size elements. The element size is not stored:
// every call that grows the array passes it. Storage comes from the runtime
// heap; an optional clean-up function runs on each element when cleared.
#pragma once

#include <cstddef>
#include <cstdint>

struct DynArray {
  using CleanupFn = void (*)(void* element);

  CleanupFn cleanup;
  std::int32_t borrowed;  // non-zero: Clear forgets the storage without cleaning or freeing it
  std::int32_t count;     // elements in use
  std::int32_t capacity;  // elements the storage holds
  std::int32_t step;      // growth step in elements
  void* storage;

  static constexpr std::int32_t kDefaultStep = 20;

  void Init(CleanupFn fn = nullptr);
  // n new zero-filled elements at the end; null (and the array emptied) when
  // the storage cannot grow.
  void* Append(std::int32_t n, std::size_t elementSize);
  void Clear(std::size_t elementSize);

  template <typename T> T* At(std::int32_t i) { return static_cast<T*>(storage) + i; }
  template <typename T> const T* At(std::int32_t i) const { return static_cast<const T*>(storage) + i; }
};

static_assert(offsetof(DynArray, cleanup) == 0);
static_assert(offsetof(DynArray, borrowed) == 8);
static_assert(offsetof(DynArray, count) == 12);
static_assert(offsetof(DynArray, capacity) == 16);
static_assert(offsetof(DynArray, step) == 20);
static_assert(offsetof(DynArray, storage) == 24);
static_assert(sizeof(DynArray) == 32);
