/*
 * Checks how an Image gets, describes, hands on and gives up its pixels. Create and Attach fill
 * the bits and the layout derived from them, TakeOver moves both to another image, and Empty or a
 * failed Create drops them. The ownsPixels flag decides whether the pixels go with the image or
 * stay with whoever made them.
 */
#include "imaging/core/image.h"

#include <gtest/gtest.h>

#include "platform/gdi/gdi.h"

namespace {

TEST(Image, CreateSetsTheLayoutAndTheStoredFacts) {
  struct Case {
    LONG width, height;
    int bitCount;
    int bytesPerPixel, stride;
  };
  // A stride is the row's bits rounded up to 32: 33 pixels at 1 bit need two groups, 8 bytes, and
  // 7 pixels at 8 bits pad from 7 to 8 bytes. Below 8 bits, bytesPerPixel is still 1.
  const Case cases[] = {
      {240, 320, 24, 3, 720}, {33, 5, 1, 1, 8}, {1, 1, 1, 1, 4}, {10, 3, 16, 2, 20},
      {7, 2, 8, 1, 8},        {5, 5, 32, 4, 20}, {3, 3, 4, 1, 4},
  };
  for (const Case& c : cases) {
    Image image;
    ASSERT_TRUE(image.Create(c.width, c.height, c.bitCount, nullptr, 0)) << c.bitCount;
    EXPECT_EQ(image.bytesPerPixel, c.bytesPerPixel) << c.bitCount;
    EXPECT_EQ(image.stride, c.stride) << c.width << "x" << c.bitCount;
    EXPECT_EQ(image.bits.origWidth, c.width);
    EXPECT_EQ(image.bits.origHeight, c.height);
    EXPECT_EQ(image.bits.origBitCount, c.bitCount);
    EXPECT_TRUE(image.fileName.empty());
    EXPECT_EQ(image.ownsPixels, 1);
    EXPECT_NE(image.bits.bitmap, nullptr);
    EXPECT_NE(image.bits.bits, nullptr);
  }
}

TEST(Image, ATopDownRequestKeepsAPositiveHeader) {
  Image image;
  ASSERT_TRUE(image.Create(4, -100, 24, nullptr, 0));
  EXPECT_EQ(image.bits.header->biHeight, 100);
  EXPECT_EQ(image.bits.origHeight, 100);
}

// The first Create succeeds, so the second has a picture to lose: failure does not bring the 8 x 8
// one back. The emptied bits still carry their size field and a frame count of 1.
TEST(Image, AFailedCreateLeavesTheImageEmpty) {
  Image image;
  ASSERT_TRUE(image.Create(8, 8, 24, nullptr, 0));
  // About 400 million bytes a row times 134 million rows is far more than can be allocated.
  EXPECT_FALSE(image.Create(0x7FFFFFF, 0x7FFFFFF, 24, nullptr, 0));
  EXPECT_EQ(image.bits.bitmap, nullptr);
  EXPECT_EQ(image.bits.header, nullptr);
  EXPECT_EQ(image.bits.size, sizeof(ImgBits));
  EXPECT_EQ(image.bits.frameCount, 1);
}

TEST(Image, CountsItsInstances) {
  const int before = Image::InstanceCount();
  {
    Image a, b;
    EXPECT_EQ(Image::InstanceCount(), before + 2);
  }
  EXPECT_EQ(Image::InstanceCount(), before);
}

TEST(Image, AttachedPixelsNotOwnedSurviveEmpty) {
  // The test makes this DIB itself and frees it at the end; the final 0 given to Attach tells the
  // image not to.
  DibDesc dib{};
  ASSERT_TRUE(GetMemAlloc()->CreateDib(&dib, 16, 16, 24, nullptr, 0));
  static_cast<BYTE*>(dib.bits)[0] = 0xAB;
  {
    Image image;
    EXPECT_TRUE(image.Attach(dib.bitmap, dib.header, dib.bits, 0));
    EXPECT_EQ(image.ownsPixels, 0);
    EXPECT_EQ(image.stride, 48);
    EXPECT_EQ(image.bits.origWidth, 16);
    image.Empty(true);
    EXPECT_EQ(image.bits.bitmap, nullptr);
  }
  // GetObjectW fails for a deleted bitmap, so a result other than 0 shows that Empty and the
  // destructor spared it.
  BITMAP facts{};
  EXPECT_NE(GetObjectW(dib.bitmap, sizeof facts, &facts), 0);  // still a live bitmap
  EXPECT_EQ(static_cast<BYTE*>(dib.bits)[0], 0xAB);
  EXPECT_EQ(dib.header->biWidth, 16);
  GetMemAlloc()->FreeDib(&dib);
}

TEST(Image, TakeOverMovesEverythingAndLeavesTheOtherEmpty) {
  // The target already has a picture, so taking over must replace one rather than just fill an
  // empty image.
  Image source, target;
  ASSERT_TRUE(source.Create(10, 20, 8, nullptr, 0));
  source.UpdateLayout(u"\\pics\\one.bmp");
  ASSERT_TRUE(target.Create(3, 3, 24, nullptr, 0));
  HBITMAP bitmap = source.bits.bitmap;
  target.TakeOver(&source);
  EXPECT_EQ(target.bits.bitmap, bitmap);
  EXPECT_EQ(target.ownsPixels, 1);
  EXPECT_EQ(target.stride, 12);
  EXPECT_EQ(target.fileName, u"\\pics\\one.bmp");
  EXPECT_EQ(source.bits.bitmap, nullptr);
  EXPECT_EQ(source.bits.bits, nullptr);
  EXPECT_EQ(source.loader, nullptr);
  EXPECT_EQ(source.ownsPixels, 0);
  EXPECT_TRUE(source.fileName.empty());
  // Without a check for this case, emptying the target first would destroy the very picture to be
  // moved.
  target.TakeOver(&target);  // taking itself over changes nothing
  EXPECT_EQ(target.bits.bitmap, bitmap);
}

TEST(Image, KeepsANameOnlyWhenItHasADot) {
  Image image;
  ASSERT_TRUE(image.Create(2, 2, 24, nullptr, 0));
  const struct {
    const char16_t* name;
    const char16_t* kept;
  } cases[] = {{u"a.bmp", u"a.bmp"}, {u"bmp", u""}, {u"", u""}, {nullptr, u""}, {u"\\x\\.", u"\\x\\."}};
  for (const auto& c : cases) {
    // The same image is used throughout, so "bmp" after "a.bmp" must clear the older name, not
    // leave it. A dot at the very end is enough to be kept.
    image.UpdateLayout(c.name);
    EXPECT_EQ(image.fileName, c.kept);
  }
}

}  // namespace
