// Reading WBMP files, with the sizes and offsets the format's rules give.
#include <gtest/gtest.h>

#include "tests/imaging/codecs/bmp_test_support.h"

namespace z::test {
namespace {

// Converts the whole image for each call, which is fine for these small pictures. At() does not
// check x and y, so they must lie inside the image.
bool PixelIsWhite(const OwnedBits& b, int x, int y) {
  Picture p = PictureOf(b.bits);
  const std::uint8_t* c = p.At(x, y);
  return c[0] == 255 && c[1] == 255 && c[2] == 255;
}

TEST(Wbmp, StreamsShorterThan14BytesAreRefused) {
  // The picture itself is complete: 4 header bytes and two rows of 2 bytes. It is refused for its
  // length of 8 alone, and zeros up to 14 bytes make it load.
  Bytes file = {0, 0, 16, 2, 0xFF, 0xFF, 0x00, 0x00};
  OwnedBits b;
  EXPECT_EQ(DecodeBmp(file, &b.bits, nullptr, true), IMGERR_CORRUPT);
  file.resize(14, 0);
  ASSERT_EQ(DecodeBmp(file, &b.bits, nullptr, true), IMGERR_OK);
  EXPECT_EQ(b.Width(), 16);
  EXPECT_EQ(b.Height(), 2);
  EXPECT_EQ(b.BitCount(), 1);
  EXPECT_EQ(std::u16string(b.bits.encoding), u"WAP Bitmap");
  // The file's first row is the top row.
  EXPECT_TRUE(PixelIsWhite(b, 15, 0));
  EXPECT_FALSE(PixelIsWhite(b, 0, 1));
}

TEST(Wbmp, Stream126BytesLongWithWidth0x80Is32By30) {
  // 32 pixels are 4 bytes a row, so 30 rows take 120 bytes and the pixels start at offset 6.
  Bytes file(126, 0);
  file[2] = 0x80;
  file[6] = 0x80;  // first pixel of the top row
  OwnedBits b;
  ASSERT_EQ(DecodeBmp(file, &b.bits, nullptr, true), IMGERR_OK);
  EXPECT_EQ(b.Width(), 32);
  EXPECT_EQ(b.Height(), 30);
  EXPECT_TRUE(PixelIsWhite(b, 0, 0));
  EXPECT_FALSE(PixelIsWhite(b, 1, 0));
}

TEST(Wbmp, Width0x80InOtherStreamsIs128) {
  // At 300 bytes the special case does not apply: height is at offset 3 and pixels start at 4.
  Bytes file(300, 0);
  file[2] = 0x80;
  file[3] = 5;
  file[4] = 0x80;
  OwnedBits b;
  ASSERT_EQ(DecodeBmp(file, &b.bits, nullptr, true), IMGERR_OK);
  EXPECT_EQ(b.Width(), 128);
  EXPECT_EQ(b.Height(), 5);
  EXPECT_TRUE(PixelIsWhite(b, 0, 0));
}

TEST(Wbmp, OtherTypesAndExtensionHeadersAreRefused) {
  for (Bytes head : {Bytes{1, 0}, Bytes{0, 1}, Bytes{0, 0, 0, 4}}) {
    Bytes file = head;
    // Filling with 8 gives the first two heads a plausible 8 x 8 picture with enough data, so only
    // their leading bytes can cause the refusal. The third head has a width of 0.
    file.resize(20, 8);
    OwnedBits b;
    EXPECT_EQ(DecodeBmp(file, &b.bits, nullptr, true), IMGERR_CORRUPT);
    EXPECT_EQ(ReadBmpInfo(file, &b.bits, true), 0);
  }
}

TEST(Wbmp, Bit1IsWhiteAndTheLeftmostPixelIsTheTopBit) {
  // Nine pixels take two bytes, so the second 0x80 lights x = 8.
  Bytes file = {0, 0, 9, 1, 0x80, 0x80};
  file.resize(14, 0);
  OwnedBits b;
  ASSERT_EQ(DecodeBmp(file, &b.bits, nullptr, true), IMGERR_OK);
  EXPECT_TRUE(PixelIsWhite(b, 0, 0));
  for (int x = 1; x < 8; ++x) EXPECT_FALSE(PixelIsWhite(b, x, 0)) << x;
  EXPECT_TRUE(PixelIsWhite(b, 8, 0));
}

TEST(Wbmp, MissingRowsKeepTheNewImage) {
  Bytes file = {0, 0, 8, 20, 0xFF};
  file.resize(14, 0xFF);  // ten rows of data for twenty
  OwnedBits b;
  ASSERT_EQ(DecodeBmp(file, &b.bits, nullptr, true), IMGERR_OK);
  // Row 9 is the last one with data. The rows after it stay black, and the load still succeeds.
  EXPECT_TRUE(PixelIsWhite(b, 0, 9));
  EXPECT_FALSE(PixelIsWhite(b, 0, 10));
}

}  // namespace
}  // namespace z::test
