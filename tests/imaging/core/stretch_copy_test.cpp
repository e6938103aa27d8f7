/*
 * Checks the size, depth and content of the bitmaps that StretchCopy makes from an image's bits. A
 * copy is shrunk to fit the box with its proportions kept, or cropped to a square on request, and
 * is not enlarged. The function returns the bitmap and sets the header and pixel pointers through
 * its arguments; Copy gathers the three and frees them when its scope ends.
 */
#include "imaging/core/base/stretch_copy.h"

#include <cstring>
#include <gtest/gtest.h>

#include "imaging/core/image.h"

namespace {

// Blue, green, red of pixel (x, y) counted from the top of a bottom-up 24-bit DIB.
const BYTE* Pixel24(void* bits, int stride, int height, int x, int y) {
  return static_cast<const BYTE*>(bits) + static_cast<std::size_t>(height - 1 - y) * stride + x * 3;
}

struct Copy {
  DibDesc dib{};
  ~Copy() {
    // StretchCopy can return null, and then there is no DIB to free.
    if (dib.bitmap) GetMemAlloc()->FreeDib(&dib);
  }
};

TEST(StretchCopy, ShrinksIntoTheBoxAndCropsNearSquares) {
  Image source;
  ASSERT_TRUE(source.Create(400, 300, 24, nullptr, 0));
  // Left half red, right half blue.
  for (int y = 0; y < 300; ++y) {
    for (int x = 0; x < 400; ++x) {
      BYTE* p = const_cast<BYTE*>(Pixel24(source.bits.bits, source.stride, 300, x, y));
      p[0] = x < 200 ? 0 : 255;
      p[2] = x < 200 ? 255 : 0;
    }
  }
  const SIZE box{100, 100};
  Copy plain, square;
  plain.dib.bitmap = StretchCopy(&source.bits, &box, &plain.dib.header, &plain.dib.bits, 0);
  ASSERT_NE(plain.dib.bitmap, nullptr);
  EXPECT_EQ(plain.dib.header->biWidth, 100);
  // The width sets the factor: 400 to 100 is a quarter, so 300 rows become 75.
  EXPECT_EQ(plain.dib.header->biHeight, 75);
  EXPECT_EQ(plain.dib.header->biBitCount, 24);
  // The stride is 300 because 100 pixels of 3 bytes need no padding. Points well away from the
  // split avoid colours blended there.
  EXPECT_EQ(Pixel24(plain.dib.bits, 300, 75, 10, 10)[2], 255);
  EXPECT_EQ(Pixel24(plain.dib.bits, 300, 75, 90, 60)[0], 255);

  square.dib.bitmap = StretchCopy(&source.bits, &box, &square.dib.header, &square.dib.bits, 1);
  ASSERT_NE(square.dib.bitmap, nullptr);
  EXPECT_EQ(square.dib.header->biWidth, 100);
  EXPECT_EQ(square.dib.header->biHeight, 100);
  // The crop keeps the middle 300 columns: the split stays in the middle.
  EXPECT_EQ(Pixel24(square.dib.bits, 300, 100, 2, 50)[2], 255);
  // Columns 50 to 349 are kept, so the split at 200 lies 150 into 300, at column 50 of the copy;
  // columns 2 and 97 are on either side.
  EXPECT_EQ(Pixel24(square.dib.bits, 300, 100, 97, 50)[0], 255);
}

TEST(StretchCopy, ABilevelSourceGivesAFullColourCopyNeverCropped) {
  Image source;
  ASSERT_TRUE(source.Create(40, 30, 1, nullptr, 0));
  std::memset(source.bits.bits, 0xFF, static_cast<std::size_t>(source.stride) * 30);  // all white
  const SIZE box{10, 10};
  Copy copy;
  copy.dib.bitmap = StretchCopy(&source.bits, &box, &copy.dib.header, &copy.dib.bits, 1);
  ASSERT_NE(copy.dib.bitmap, nullptr);
  EXPECT_EQ(copy.dib.header->biBitCount, 24);
  EXPECT_EQ(copy.dib.header->biWidth, 10);
  // 30 rows times 10 / 40 is 7.5, rounded up to 8.
  EXPECT_EQ(copy.dib.header->biHeight, 8);  // 40 x 30 fitted, no square crop at 1 bit
  // Ten pixels take 30 bytes, padded to 32.
  const BYTE* p = Pixel24(copy.dib.bits, 32, 8, 5, 4);
  // The AND is 255 only when all three channels are.
  EXPECT_EQ(p[0] & p[1] & p[2], 255);
}

TEST(StretchCopy, WithoutASizeOrWithALargerOneTheCopyKeepsTheSourceSize) {
  Image source;
  ASSERT_TRUE(source.Create(8, 6, 16, nullptr, 0));
  const SIZE larger{100, 100};
  // The cast gives both list entries the same type, which the loop needs to deduce its list.
  for (const SIZE* size : {static_cast<const SIZE*>(nullptr), &larger}) {
    Copy copy;
    copy.dib.bitmap = StretchCopy(&source.bits, size, &copy.dib.header, &copy.dib.bits, 0);
    ASSERT_NE(copy.dib.bitmap, nullptr);
    EXPECT_EQ(copy.dib.header->biWidth, 8);
    EXPECT_EQ(copy.dib.header->biHeight, 6);
  }
}

TEST(StretchCopy, NoSourceBitmapGivesNull) {
  ImgBits empty;
  empty.Reset();
  BITMAPINFOHEADER* header = nullptr;
  void* bits = nullptr;
  EXPECT_EQ(StretchCopy(&empty, nullptr, &header, &bits, 0), nullptr);
  // The header pointer was null before the call and must not be set when there is no copy.
  EXPECT_EQ(header, nullptr);
}

}  // namespace
