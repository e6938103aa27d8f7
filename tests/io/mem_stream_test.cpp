/*
 * Checks a stream laid over a caller's memory block: how it opens, how reads, writes and seeks
 * stop at its ends, and where its operations sit in the call table. Open wraps the raw pointer in
 * a smart pointer whose deleter calls Destroy, so a stream ends with its test's scope. The blocks
 * stand on the stack ahead of their streams and thus outlive them.
 */
#include "io/mem_stream.h"

#include <array>
#include <gtest/gtest.h>

namespace {

struct StreamDeleter {
  void operator()(ImgStream* s) const { s->Destroy(); }
};
using StreamPtr = std::unique_ptr<ImgStream, StreamDeleter>;

StreamPtr Open(void* block, INT size) {
  ImgStream* s = nullptr;
  EXPECT_EQ(OpenMemStream(&s, block, size), 0);
  return StreamPtr(s);
}

TEST(MemStream, NullBlockFailsWithNull) {
  // Starts as a non-null value, so the null check below proves that a failed open writes the out
  // pointer.
  ImgStream* s = reinterpret_cast<ImgStream*>(1);
  EXPECT_EQ(OpenMemStream(&s, nullptr, 10), -1);
  EXPECT_EQ(s, nullptr);
}

TEST(MemStream, EmptyBlockIsAtEndAndTakesNothing) {
  BYTE byte = 0x5A;
  auto s = Open(&byte, 0);
  EXPECT_TRUE(s->IsEof());
  EXPECT_EQ(s->Read(&byte, 1), 0);
  EXPECT_EQ(s->Write(&byte, 1), 0);
  EXPECT_EQ(byte, 0x5A);
}

TEST(MemStream, ReadAndWritePastTheEndAreCutShort) {
  std::array<BYTE, 12> block{};  // two guard bytes behind a 10-byte stream
  for (int i = 0; i < 10; ++i) block[i] = static_cast<BYTE>(i);
  auto s = Open(block.data(), 10);
  BYTE out[5] = {};
  // Two of the ten bytes remain at position 8, so a read of 5 gives 2 and the next one 0.
  ASSERT_EQ(s->Seek(8, kSeekBegin), 8);
  EXPECT_EQ(s->Read(out, 5), 2);
  EXPECT_EQ(out[0], 8);
  EXPECT_EQ(out[1], 9);
  EXPECT_EQ(s->Tell(), 10);
  EXPECT_EQ(s->Read(out, 5), 0);
  EXPECT_TRUE(s->IsEof());

  const BYTE in[5] = {0xA0, 0xA1, 0xA2, 0xA3, 0xA4};
  s->Seek(8, kSeekBegin);
  EXPECT_EQ(s->Write(in, 5), 2);
  EXPECT_EQ(block[8], 0xA0);
  EXPECT_EQ(block[9], 0xA1);
  EXPECT_EQ(block[10], 0);
  EXPECT_EQ(block[11], 0);
  EXPECT_EQ(s->Write(in, -1), 0);
  EXPECT_EQ(s->Read(out, 0), 0);
}

TEST(MemStream, SeekClampsAndTreatsUnknownOriginsAsStart) {
  struct Case {
    INT offset, origin, expected;
  };
  // The start is position 8: 8 + 4 is cut to 10, and origin 7 drops its offset and gives 0. The
  // two 0x7FFFFFFF cases catch sums that overflow INT.
  const Case cases[] = {
      {-3, kSeekBegin, 0},   {4, kSeekCurrent, 10},   {-4, kSeekEnd, 6},
      {5, 7, 0},             {5, kSeekRestart, 0},    {100, kSeekBegin, 10},
      {-20, kSeekCurrent, 0}, {0x7FFFFFFF, kSeekCurrent, 10}, {-0x7FFFFFFF, kSeekEnd, 0},
  };
  BYTE block[10] = {};
  auto s = Open(block, 10);
  for (const Case& c : cases) {
    s->Seek(8, kSeekBegin);
    EXPECT_EQ(s->Seek(c.offset, c.origin), c.expected) << c.offset << " from " << c.origin;
    EXPECT_EQ(s->Tell(), c.expected);
  }
}

TEST(MemStream, HasNoBufferOfItsOwn) {
  BYTE block[4] = {};
  auto s = Open(block, 4);
  BYTE* data = nullptr;
  INT count = 3;
  EXPECT_EQ(s->ReadDirect(&data, &count, nullptr), 0);
  EXPECT_EQ(data, nullptr);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(s->GetInfo(nullptr, 0), 0);
  EXPECT_EQ(s->GetSize(), 4);
}

// Plug-ins call streams through the table by position: slot 1 must be Read,
// slot 4 Seek, slot 6 GetSize.
TEST(MemStream, TableSlotsKeepTheirOrder) {
  BYTE block[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  auto s = Open(block, 10);
  // The object's first word points to its call table, so the stream itself must be passed as the
  // first argument.
  void** table = *reinterpret_cast<void***>(s.get());
  using ReadFn = INT (*)(ImgStream*, void*, INT);
  using SeekFn = INT (*)(ImgStream*, INT, INT);
  using NoArgFn = INT (*)(ImgStream*);
  EXPECT_NE(reinterpret_cast<NoArgFn>(table[0])(s.get()), 0);
  EXPECT_EQ(reinterpret_cast<SeekFn>(table[4])(s.get(), 3, kSeekBegin), 3);
  BYTE out[2] = {};
  EXPECT_EQ(reinterpret_cast<ReadFn>(table[1])(s.get(), out, 2), 2);
  EXPECT_EQ(out[0], 4);
  EXPECT_EQ(reinterpret_cast<NoArgFn>(table[5])(s.get()), 5);
  EXPECT_EQ(reinterpret_cast<NoArgFn>(table[6])(s.get()), 10);
  EXPECT_EQ(reinterpret_cast<NoArgFn>(table[7])(s.get()), 0);
}

}  // namespace
