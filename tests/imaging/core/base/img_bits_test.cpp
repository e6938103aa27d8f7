/*
 * Checks the life of an ImgBits record: Reset gives it defined values, CreateDib fills its dib
 * part, and ReleasePixels frees that and resets the rest.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "imaging/core/base/img_bits.h"

namespace {

TEST(ImgBits, ResetWritesTheResetValues) {
  ImgBits b;
  // The pattern makes any field that Reset skips visible.
  std::memset(&b, 0x5A, sizeof b);
  b.Reset();
  EXPECT_EQ(b.size, sizeof(ImgBits));
  EXPECT_EQ(b.flags, 0u);
  EXPECT_EQ(b.encoding[0], 0);
  EXPECT_EQ(b.origWidth, 0);
  EXPECT_EQ(b.origHeight, 0);
  EXPECT_EQ(b.origBitCount, 0);
  EXPECT_EQ(b.frameCount, 1);
  EXPECT_EQ(b.reserved1, 0u);
  EXPECT_EQ(b.reserved2, 0x5A5A5A5Au);  // left alone
  EXPECT_EQ(b.header, nullptr);
  EXPECT_EQ(b.bitmap, nullptr);
  EXPECT_EQ(b.bits, nullptr);
}

TEST(ImgBits, ReleasePixelsFreesTheDibAndResets) {
  ImgBits b;
  b.Reset();
  // The handle written through dib is then read as bitmap.
  ASSERT_EQ(GetMemAlloc()->CreateDib(&b.dib, 4, 4, 8, nullptr, 0), 1);
  EXPECT_NE(b.bitmap, nullptr);
  b.origWidth = 4;
  b.ReleasePixels();
  EXPECT_EQ(b.header, nullptr);
  EXPECT_EQ(b.bitmap, nullptr);
  EXPECT_EQ(b.origWidth, 0);
  b.ReleasePixels();  // nothing left: nothing happens
}

TEST(ImgBits, EncodingIsCutTo31Characters) {
  ImgBits b;
  b.Reset();
  // 40 characters go in, and 31 stay in front of the terminator.
  b.SetEncoding(u"0123456789012345678901234567890123456789");
  EXPECT_EQ(std::u16string(b.encoding), u"0123456789012345678901234567890");
}

}  // namespace
