/*
 * Checks the local and process heap calls: sizes, zeroing, and whether a block may move when it is
 * resized. AllZero inspects the bytes wherever zeroed memory was asked for.
 */
#include "platform/kernel/errors.h"
#include "platform/kernel/memory.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

bool AllZero(const void* p, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    if (static_cast<const unsigned char*>(p)[i] != 0) return false;
  }
  return true;
}

TEST(Memory, MoveableZeroedBlockIsItsOwnAddress) {
  HLOCAL block = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, 1000);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(LocalLock(block), block);
  EXPECT_EQ(LocalSize(block), 1000u);
  EXPECT_TRUE(AllZero(block, 1000));
  // Marks the old bytes, so that after growing, byte 999 proves they were kept and the 4000 bytes
  // behind it prove that only the new part was zeroed.
  std::memset(block, 0xAB, 1000);

  HLOCAL grown = LocalReAlloc(block, 5000, LMEM_MOVEABLE | LMEM_ZEROINIT);
  ASSERT_NE(grown, nullptr);
  EXPECT_EQ(LocalSize(grown), 5000u);
  EXPECT_EQ(static_cast<unsigned char*>(grown)[999], 0xAB);
  EXPECT_TRUE(AllZero(static_cast<char*>(grown) + 1000, 4000));
  EXPECT_EQ(LocalFree(grown), nullptr);
}

TEST(Memory, FixedBlocksDoNotMove) {
  HLOCAL block = LocalAlloc(LPTR, 64);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(LocalReAlloc(block, 128, 0), nullptr);  // cannot grow in place
  EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
  // Shrinking works in place, and the failed growth before it left the block valid.
  EXPECT_EQ(LocalReAlloc(block, 16, 0), block);
  EXPECT_EQ(LocalSize(block), 16u);
  LocalFree(block);
}

TEST(Memory, ProcessHeap) {
  HANDLE heap = GetProcessHeap();
  void* p = HeapAlloc(heap, HEAP_ZERO_MEMORY, 300);
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(AllZero(p, 300));
  EXPECT_EQ(HeapSize(heap, 0, p), 300u);
  p = HeapReAlloc(heap, HEAP_ZERO_MEMORY, p, 600);
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(AllZero(p, 600));
  EXPECT_TRUE(HeapFree(heap, 0, p));
  // The address of a local variable serves as a handle that is not the process heap.
  int other;
  EXPECT_EQ(HeapAlloc(&other, 0, 8), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

}  // namespace
