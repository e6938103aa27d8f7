/*
 * Checks how a bit reader tops up its 32-bit accumulator from a stream's buffer. The fixture puts
 * a read-ahead stream over a memory block and hands it to the reader; the tests then call the
 * refill directly and inspect the accumulator, the bit count and the buffer pointers. Where data
 * or a buffer is lacking, zeros fill the accumulator.
 */
#include "io/bit_reader.h"

#include <gtest/gtest.h>

#include "io/mem_stream.h"
#include "io/read_ahead_stream.h"

namespace {

struct Fixture {
  explicit Fixture(const BYTE* bytes, INT size) : mem(const_cast<BYTE*>(bytes), size) {
    OpenReadAheadStream(&stream, &mem, 4096, 0);
    reader.stream = stream;
  }
  ~Fixture() { stream->Destroy(); }
  MemStream mem;
  ImgStream* stream = nullptr;
  BitReader reader{};
};

TEST(BitReader, RefillTakesBytesUntilMoreThan24BitsAreHeld) {
  const BYTE bytes[] = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0};
  Fixture f(bytes, sizeof bytes);
  EXPECT_EQ(BitReaderRefill(&f.reader), 0x78);
  EXPECT_EQ(f.reader.count, 32);
  EXPECT_EQ(f.reader.accumulator, 0x12345678u);
  EXPECT_EQ(f.reader.end - f.reader.next, 4);
  EXPECT_EQ(f.reader.limit, f.reader.end - 4);

  // 31 bits consumed: one stays, three bytes come in beneath it.
  f.reader.accumulator = 0x80000000u;
  f.reader.count = 1;
  EXPECT_EQ(BitReaderRefill(&f.reader), 0xDE);
  EXPECT_EQ(f.reader.count, 25);
  // Held bits sit at the top of the word, so the 24 new ones occupy bits 30 to 7, right under the
  // kept bit.
  EXPECT_EQ(f.reader.accumulator, 0x80000000u | (0x9ABCDEu << 7));
  EXPECT_EQ(f.reader.end - f.reader.next, 1);
}

TEST(BitReader, PastTheEndZerosComeInAndNothingBeyondIsRead) {
  const BYTE bytes[] = {0xFF};
  Fixture f(bytes, sizeof bytes);
  BitReaderRefill(&f.reader);
  EXPECT_EQ(f.reader.accumulator, 0xFF000000u);
  EXPECT_EQ(f.reader.count, 32);
}

TEST(BitReader, AStreamWithoutBufferGivesZeros) {
  BYTE bytes[] = {0xFF, 0xFF};
  MemStream mem(bytes, 2);
  BitReader reader{};
  reader.stream = &mem;
  EXPECT_EQ(BitReaderRefill(&reader), 0);
  EXPECT_EQ(reader.accumulator, 0u);
  EXPECT_EQ(reader.count, 32);
}

}  // namespace
