/*
 * Checks a stream that fetches blocks from an inner stream and serves small reads out of its
 * buffer. The tests compare what comes out with a byte pattern, and read the inner stream's
 * recorded reads and seeks to see how often the buffer had to go back to it. OpenOver returns a
 * raw pointer, so the tests end their streams with Destroy while the inner stream is still alive.
 */
#include "io/read_ahead_stream.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

#include "tests/io/counting_stream.h"

namespace {

// The added i >> 8 keeps one 256-byte run from equalling the next: index 0 gives 0 and index 256
// gives 1. Data taken from a wrong block therefore shows up.
std::vector<BYTE> Pattern(INT size) {
  std::vector<BYTE> v(size);
  for (INT i = 0; i < size; ++i) v[i] = static_cast<BYTE>(i * 31 + (i >> 8));
  return v;
}

ReadAheadStream* OpenOver(ImgStream* inner, UINT block, UINT cache) {
  ImgStream* s = nullptr;
  EXPECT_EQ(OpenReadAheadStream(&s, inner, block, cache), 0);
  return static_cast<ReadAheadStream*>(s);
}

TEST(ReadAheadStream, CapacityIsTheLargerSizeRoundedByTheBlock) {
  struct Case {
    UINT block, cache, capacity;
  };
  // The capacity is the larger size plus its remainder by the block: 10000 leaves 1808 over 4096,
  // hence 11808 and not 12288.
  const Case cases[] = {{4096, 10000, 11808}, {32768, 0, 32768}, {4096, 8192, 8192}, {4096, 100, 4096}};
  BYTE byte = 0;
  CountingStream inner(&byte, 1);
  for (const Case& c : cases) {
    ReadAheadStream* s = OpenOver(&inner, c.block, c.cache);
    EXPECT_EQ(s->Capacity(), c.capacity) << c.block << "/" << c.cache;
    s->Destroy();
  }
}

TEST(ReadAheadStream, ABlockOfZeroIsRefused) {
  BYTE byte = 0;
  CountingStream inner(&byte, 1);
  ImgStream* s = nullptr;
  EXPECT_EQ(OpenReadAheadStream(&s, &inner, 0, 0), -1);
  EXPECT_EQ(s, nullptr);
}

TEST(ReadAheadStream, SmallReadsDeliverEverythingInOrderInBlockSizedInnerReads) {
  auto data = Pattern(100000);
  CountingStream inner(data.data(), 100000);
  ReadAheadStream* s = OpenOver(&inner, 32768, 0);
  std::vector<BYTE> got;
  BYTE piece[10];
  INT n = 0;
  while ((n = s->Read(piece, 10)) > 0) got.insert(got.end(), piece, piece + n);
  EXPECT_EQ(got, data);
  EXPECT_TRUE(s->IsEof());
  EXPECT_EQ(*std::max_element(inner.reads.begin(), inner.reads.end()), 32768);
  // 100000 bytes need at least four blocks of 32768; the bound leaves room for reads that find the
  // end.
  EXPECT_LE(inner.reads.size(), 6u);
  s->Destroy();
}

TEST(ReadAheadStream, SeeksInsideTheWindowStayOffTheInnerStream) {
  auto data = Pattern(50000);
  CountingStream inner(data.data(), 50000);
  ReadAheadStream* s = OpenOver(&inner, 4096, 0);
  BYTE piece[20];
  ASSERT_EQ(s->Read(piece, 20), 20);
  EXPECT_EQ(s->Seek(-5, kSeekCurrent), 15);
  EXPECT_TRUE(inner.seeks.empty());
  ASSERT_EQ(s->Read(piece, 1), 1);
  EXPECT_EQ(piece[0], data[15]);

  // 40000 lies outside the 4096 bytes held, so this seek must reach the inner stream, once.
  EXPECT_EQ(s->Seek(40000, kSeekBegin), 40000);
  EXPECT_EQ(inner.seeks, std::vector<INT>{40000});
  ASSERT_EQ(s->Read(piece, 1), 1);
  EXPECT_EQ(piece[0], data[40000]);
  EXPECT_EQ(s->Seek(-10, kSeekEnd), 49990);
  EXPECT_EQ(s->Seek(0, 9), -1);
  s->Destroy();
}

TEST(ReadAheadStream, ReadDirectHandsOutTheBufferAndSlidesTheWindow) {
  auto data = Pattern(10000);
  CountingStream inner(data.data(), 10000);
  ReadAheadStream* s = OpenOver(&inner, 4096, 0);
  BYTE* at = nullptr;
  INT count = 0;  // as much as is at hand: one buffer
  EXPECT_EQ(s->ReadDirect(&at, &count, nullptr), 4096);
  EXPECT_EQ(count, 4096);
  EXPECT_TRUE(std::equal(at, at + 4096, data.begin()));
  // The first call used up the whole buffer, so these 100 bytes must start at 4096.
  count = 100;
  EXPECT_EQ(s->ReadDirect(&at, &count, nullptr), 100);
  EXPECT_EQ(*at, data[4096]);
  // A seek back to the end of a full window still reads on.
  s->Seek(4096, kSeekBegin);
  BYTE piece[4];
  EXPECT_EQ(s->Read(piece, 4), 4);
  EXPECT_EQ(piece[0], data[4096]);
  s->Destroy();
}

TEST(ReadAheadStream, WritesNothingAndOwnsOnlyWhatItIsGiven) {
  BYTE block[4] = {};
  CountingStream inner(block, 4);
  ReadAheadStream* s = OpenOver(&inner, 16, 0);
  EXPECT_EQ(s->Write(block, 4), 0);
  EXPECT_EQ(s->GetSize(), 4);
  s->Destroy();
  EXPECT_EQ(inner.IsOpen(), 1);  // still alive: not owned
}

}  // namespace

namespace {

// The class's own operation follows the eleven shared slots: Fill is slot 11.
TEST(ReadAheadStream, FillTakesTheSlotAfterTheSharedTable) {
  auto data = Pattern(100);
  CountingStream inner(data.data(), 100);
  ReadAheadStream* s = OpenOver(&inner, 64, 0);
  void** table = *reinterpret_cast<void***>(s);
  using FillFn = INT (*)(ImgStream*);
  // Called directly, the slot fetches one block, 64 of the 100 bytes, and returns that count.
  EXPECT_EQ(reinterpret_cast<FillFn>(table[11])(s), 64);
  EXPECT_EQ(inner.reads, std::vector<INT>{64});
  s->Destroy();
}

}  // namespace
