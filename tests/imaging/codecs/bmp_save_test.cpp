// Writing BMP files: the bytes of the header, the table and the masks, and
// round trips of every depth.
#include <gtest/gtest.h>

#include <random>

#include "imaging/codecs/bmp_codec.h"
#include "io/mem_stream.h"
#include "tests/imaging/codecs/bmp_test_support.h"

namespace z::test {
namespace {

// Writes seeded noise over all biSizeImage bytes, row padding included. The same seed gives the
// same bytes on each run, so a failing case can be repeated.
void Fill(OwnedBits& image, unsigned seed) {
  std::mt19937 random(seed);
  auto* p = static_cast<std::uint8_t*>(image.bits.bits);
  for (DWORD i = 0; i < image.bits.header->biSizeImage; ++i) p[i] = static_cast<std::uint8_t>(random());
}

bool Create(OwnedBits& image, int width, int height, int bits) {
  return GetMemAlloc()->CreateDib(&image.bits.dib, width, height, bits, nullptr, 0) != 0;
}

TEST(BmpSave, ScreenCaptureFile) {
  OwnedBits image;
  ASSERT_TRUE(Create(image, 240, 320, 24));
  Bytes file = EncodeBmp(image.bits);
  // Each row is 240 * 3 = 720 bytes and needs no padding, so the pixels take 720 * 320 = 230400
  // bytes, plus 54 for the two headers.
  ASSERT_EQ(file.size(), 230454u);
  // Only 38 bytes are spelled out. The other 16, resolution and colour counts, are zero from the
  // initializer. 36 84 03 00 is the file size 230454, and 00 84 03 00 the pixel size 230400.
  const std::uint8_t head[54] = {0x42, 0x4D, 0x36, 0x84, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x36, 0x00, 0x00, 0x00,
                                 0x28, 0x00, 0x00, 0x00, 0xF0, 0x00, 0x00, 0x00, 0x40, 0x01, 0x00, 0x00, 0x01, 0x00,
                                 0x18, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x84, 0x03, 0x00};
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 54), Bytes(std::begin(head), std::end(head)));
}

TEST(BmpSave, EightBitWritesTheWholeTable) {
  OwnedBits image;
  ASSERT_TRUE(Create(image, 10, 3, 8));
  Bytes file = EncodeBmp(image.bits);
  // 54 header bytes and 256 entries of 4 bytes put the pixels at 1078. Rows of 10 bytes are padded
  // to 12.
  EXPECT_EQ(Le32At(file, 10), 1078u);
  EXPECT_EQ(file.size(), 1078u + 12 * 3);
  // The default grey ramp.
  EXPECT_EQ(file[54 + 4 * 200], 200);
  // An entry is stored blue, green, red, so offset 2 is red.
  EXPECT_EQ(file[54 + 4 * 200 + 2], 200);
}

TEST(BmpSave, SixteenBitWritesItsMasks) {
  OwnedBits image;
  ASSERT_TRUE(Create(image, 3, 2, 16));
  Bytes file = EncodeBmp(image.bits);
  // The three masks of 4 bytes follow the 54 header bytes, so the pixels start at 66.
  EXPECT_EQ(Le32At(file, 10), 66u);
  EXPECT_EQ(Le32At(file, 14 + 16), BI_BITFIELDS);
  EXPECT_EQ(Le32At(file, 54), 0xF800u);
  EXPECT_EQ(Le32At(file, 58), 0x07E0u);
  EXPECT_EQ(Le32At(file, 62), 0x001Fu);
}

TEST(BmpSave, EveryDepthRoundTrips) {
  ImgLoadOptions keep = OptionsWith(IMGOPT_TRUE_COLOR);
  for (int bits : {1, 2, 4, 8, 16, 24}) {
    // At 1 bit per pixel these widths all end inside a byte, and 33 pixels need 5 bytes padded to
    // 8.
    for (int width : {1, 7, 33}) {
      OwnedBits image;
      ASSERT_TRUE(Create(image, width, 5, bits));
      Fill(image, static_cast<unsigned>(bits * 100 + width));
      Bytes file = EncodeBmp(image.bits);
      ASSERT_FALSE(file.empty());
      OwnedBits back;
      ASSERT_EQ(DecodeBmp(file, &back.bits, &keep), IMGERR_OK) << bits << " " << width;
      EXPECT_EQ(back.BitCount(), bits);
      // The comparison goes through RGB, so the noise in the row padding does not count.
      EXPECT_EQ(MaxDifference(PictureOf(back.bits), PictureOf(image.bits)), 0) << bits << " " << width;
    }
  }
}

TEST(BmpSave, ThirtyTwoBitLosesOnlyItsFourthByte) {
  OwnedBits image;
  ASSERT_TRUE(Create(image, 9, 4, 32));
  Fill(image, 32);
  OwnedBits back;
  ImgLoadOptions keep = OptionsWith(IMGOPT_TRUE_COLOR);
  ASSERT_EQ(DecodeBmp(EncodeBmp(image.bits), &back.bits, &keep), IMGERR_OK);
  EXPECT_EQ(back.BitCount(), 24);
  EXPECT_EQ(MaxDifference(PictureOf(back.bits), PictureOf(image.bits)), 0);
}

TEST(BmpSave, ShortWritesFail) {
  OwnedBits image;
  ASSERT_TRUE(Create(image, 16, 16, 24));
  // The room runs out inside the 14-byte file header, then inside the info header that ends at 54,
  // then 100 bytes into the pixels.
  for (INT room : {10, 40, 54 + 100}) {
    Bytes out(static_cast<std::size_t>(room));
    ImgStream* stream = nullptr;
    OpenMemStream(&stream, out.data(), room);
    BmpCodec codec(false);
    EXPECT_EQ(codec.Save(stream, &image.bits, nullptr, 95), IMGERR_WRITE_FAILED) << room;
    stream->Destroy();
    // Saving keeps the image's pixels.
    EXPECT_NE(image.bits.bits, nullptr);
  }
}

TEST(BmpSave, NothingToSave) {
  OwnedBits empty;
  ImgError r = IMGERR_OK;
  // An image without a header still gets a small buffer in EncodeBmp, so the error comes from the
  // codec itself.
  EXPECT_TRUE(EncodeBmp(empty.bits, &r).empty());
  EXPECT_EQ(r, IMGERR_NO_IMAGE);
}

}  // namespace
}  // namespace z::test
