/*
 * Checks the copy from one stream to another, using counting streams that log each requested read
 * and can be told to hand on less, fail or accept less. The copy asks for 65536 bytes at a time,
 * starts at the source's current position and succeeds once the source is at its end.
 */
#include "io/copy_stream.h"

#include <gtest/gtest.h>
#include <vector>

#include "tests/io/counting_stream.h"

namespace {

TEST(CopyStream, CopiesInBlocksAndEndsOnAShortRead) {
  struct Case {
    INT size;
    std::vector<INT> reads;
  };
  // An empty source and one of exactly one block each need a read that returns 0 to finish. With
  // 100 bytes more, the second read comes back short at the end of the source, and no third is
  // made.
  const Case cases[] = {
      {0, {65536}},
      {65536, {65536, 65536}},
      {65536 + 100, {65536, 65536}},
  };
  for (const Case& c : cases) {
    std::vector<BYTE> from(c.size), to(c.size + 1);
    for (INT i = 0; i < c.size; ++i) from[i] = static_cast<BYTE>(i * 7);
    CountingStream source(from.data(), c.size);
    CountingStream destination(to.data(), c.size + 1);
    EXPECT_TRUE(CopyStream(&source, &destination)) << c.size;
    EXPECT_EQ(source.reads, c.reads) << c.size;
    EXPECT_EQ(destination.Tell(), c.size);
    EXPECT_TRUE(std::equal(from.begin(), from.end(), to.begin()));
  }
}

// Over a network a short read is normal: the copy goes on to the end.
TEST(CopyStream, GoesOnPastShortReadsUntilTheEnd) {
  std::vector<BYTE> from(70000), to(70000);
  for (size_t i = 0; i < from.size(); ++i) from[i] = static_cast<BYTE>(i * 3);
  CountingStream source(from.data(), 70000), destination(to.data(), 70000);
  // 70000 bytes at 1000 a read take at least 70 reads, each shorter than the block asked for.
  source.read_limit = 1000;
  EXPECT_TRUE(CopyStream(&source, &destination));
  EXPECT_EQ(destination.Tell(), 70000);
  EXPECT_TRUE(from == to);
}

TEST(CopyStream, AReadThatFailsBeforeTheEndFails) {
  std::vector<BYTE> from(70000, 1), to(70000);
  CountingStream source(from.data(), 70000), destination(to.data(), 70000);
  source.read_limit = 1000;
  // Five reads of 1000 reach position 5000, where reads begin to return 0. The source is not at
  // its end there, so the copy must report failure and not completion.
  source.read_failure_at = 5000;
  EXPECT_FALSE(CopyStream(&source, &destination));
  EXPECT_EQ(destination.Tell(), 5000);  // what came stays
}

TEST(CopyStream, StartsAtTheSourcePosition) {
  BYTE from[6] = {1, 2, 3, 4, 5, 6}, to[6] = {};
  CountingStream source(from, 6), destination(to, 6);
  source.Seek(4, kSeekBegin);
  EXPECT_TRUE(CopyStream(&source, &destination));
  EXPECT_EQ(destination.Tell(), 2);
  EXPECT_EQ(to[0], 5);
}

TEST(CopyStream, AShortWriteFails) {
  std::vector<BYTE> from(70000, 1), to(70000);
  CountingStream source(from.data(), 70000), destination(to.data(), 70000);
  // The first block offers 65536 bytes and 1000 are taken.
  destination.write_limit = 1000;
  EXPECT_FALSE(CopyStream(&source, &destination));
  EXPECT_EQ(source.reads.size(), 1u);  // no second block after the failure

  BYTE small[10] = {};
  CountingStream source2(from.data(), 100), full(small, 10);
  // Here the memory itself runs out: 10 of the 100 bytes fit.
  EXPECT_FALSE(CopyStream(&source2, &full));
}

}  // namespace
