// Colour reduction, scaled and turned copies and colour adjustment of an
// Image, with the shared processing objects they create.
#include <gtest/gtest.h>

#include <cstring>

#include "imaging/core/base/processing_abort.h"
#include "imaging/core/image.h"
#include "imaging/processing/img_color_adjust.h"

namespace {

// Rows count in storage order, and these DIBs are bottom-up: row 0 is the lowest on screen.
// Stepping by stride passes over the padding.
BYTE* Row(Image& image, int y) { return static_cast<BYTE*>(image.bits.bits) + y * image.stride; }

// Fills the padding as well, which does no harm as the checks read only pixel bytes.
void FillRows(Image& image, BYTE value) {
  std::memset(image.bits.bits, value, static_cast<std::size_t>(image.stride) * image.bits.header->biHeight);
}

// Pixel (x, y) of a 24-bit picture, y in storage order, gets blue = x, green = y.
void Coordinates(Image& image) {
  for (int y = 0; y < image.bits.header->biHeight; ++y) {
    for (int x = 0; x < image.bits.header->biWidth; ++x) {
      BYTE* p = Row(image, y) + 3 * x;
      p[0] = static_cast<BYTE>(x);
      p[1] = static_cast<BYTE>(y);
      p[2] = 200;
    }
  }
}

class ImageTransform : public testing::Test {
 protected:
  // The abort flag is global, so one raised here would otherwise reach into later tests.
  void TearDown() override { processingAbortFlag = 0; }
};

TEST_F(ImageTransform, ReduceTo4096KeepsDepthAndMarksTheImage) {
  Image image;
  ASSERT_TRUE(image.Create(6, 4, 24, nullptr, 0));
  FillRows(image, 255);
  EXPECT_EQ(image.ReduceColours(4096), IMGERR_OK);
  EXPECT_EQ(image.bits.header->biBitCount, 24);
  EXPECT_TRUE(image.bits.flags & IMGBITS_REDUCED_TO_4096);
  // Byte 17 is the last colour byte of the sixth pixel. 255 keeps its upper four bits, giving
  // 0xF0: 16 levels for each of three channels make 4096 colours.
  EXPECT_EQ(Row(image, 3)[17], 0xF0);
}

// Both cases report success without touching the picture: 8 bits is already shallow enough, and
// 192 colours is below what a deep image is reduced to.
TEST_F(ImageTransform, ReduceLeavesShallowImagesAlone) {
  Image image;
  ASSERT_TRUE(image.Create(6, 4, 8, nullptr, 0));
  FillRows(image, 255);
  EXPECT_EQ(image.ReduceColours(4096), IMGERR_OK);
  EXPECT_FALSE(image.bits.flags & IMGBITS_REDUCED_TO_4096);
  EXPECT_EQ(Row(image, 0)[0], 255);
  Image deep;
  ASSERT_TRUE(deep.Create(6, 4, 24, nullptr, 0));
  FillRows(deep, 255);
  EXPECT_EQ(deep.ReduceColours(192), IMGERR_OK);  // 8 x 24: too few to ask for
  EXPECT_EQ(deep.bits.header->biBitCount, 24);
}

TEST_F(ImageTransform, ReduceTo256MakesAPaletteImage) {
  Image image;
  ASSERT_TRUE(image.Create(9, 5, 24, nullptr, 0));
  // The palette has room for four colours, and their levels are even, so dropping the lowest bit
  // changes nothing and the match can be exact.
  const BYTE colours[4][3] = {{10, 20, 30}, {200, 100, 0}, {0, 250, 128}, {128, 128, 128}};
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 9; ++x) std::memcpy(Row(image, y) + 3 * x, colours[(x + y) % 4], 3);
  EXPECT_EQ(image.ReduceColours(256), IMGERR_OK);
  ASSERT_EQ(image.bits.header->biBitCount, 8);
  EXPECT_EQ(image.bits.header->biWidth, 9);
  // Nine one-byte indexes pad to 12; at 24 bits the row took 28.
  EXPECT_EQ(image.stride, 12);
  // Four colours fit: every pixel keeps its own (even levels survive the 7-bit leaves).
  const RGBQUAD* table = DibColors(image.bits.header);
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 9; ++x) {
      // A pixel is now an index, so its colour has to be looked up in the table behind the header.
      const RGBQUAD& c = table[Row(image, y)[x]];
      const BYTE* want = colours[(x + y) % 4];
      EXPECT_EQ(c.rgbBlue, want[0]);
      EXPECT_EQ(c.rgbGreen, want[1]);
      EXPECT_EQ(c.rgbRed, want[2]);
    }
  }
}

// Mended: an abort left over from earlier work made every later reduction
// report success without converting anything.
TEST_F(ImageTransform, AStaleAbortDoesNotStopTheNextReduction) {
  Image image;
  ASSERT_TRUE(image.Create(9, 5, 24, nullptr, 0));
  Coordinates(image);
  // Raised before the call, so it belongs to no work in progress: the reduction must drop it at
  // the start and convert as usual.
  processingAbortFlag = 1;
  EXPECT_EQ(image.ReduceColours(256), IMGERR_OK);
  EXPECT_EQ(image.bits.header->biBitCount, 8);
  Image other;
  ASSERT_TRUE(other.Create(9, 5, 24, nullptr, 0));
  FillRows(other, 255);
  // Again for 4096 colours, since a reduction that keeps the depth has to drop the old request
  // too.
  processingAbortFlag = 1;
  EXPECT_EQ(other.ReduceColours(4096), IMGERR_OK);
  EXPECT_EQ(Row(other, 4)[0], 0xF0);
}

// Forwards everything; raises the abort request on every plain block, as a
// request from another thread during the palette build would.
class AbortingAlloc final : public MemAlloc {
 public:
  BYTE CreateDib(DibDesc* out, LONG w, LONG h, int bits, const DWORD* e, int n) override {
    return GetDefaultMemAlloc()->CreateDib(out, w, h, bits, e, n);
  }
  int FreeDib(DibDesc* d) override { return GetDefaultMemAlloc()->FreeDib(d); }
  void* Alloc(std::size_t size) override {
    // This happens once the reduction is already running, so dropping a stale request at its start
    // does not remove it.
    processingAbortFlag = 1;
    return GetDefaultMemAlloc()->Alloc(size);
  }
  void* Realloc(void* block, std::size_t size) override { return GetDefaultMemAlloc()->Realloc(block, size); }
  void Free(void* block) override { GetDefaultMemAlloc()->Free(block); }
  void* AllocAligned(std::size_t size, std::size_t a) override { return GetDefaultMemAlloc()->AllocAligned(size, a); }
  void FreeAligned(void* block) override { GetDefaultMemAlloc()->FreeAligned(block); }
  // The object lives on the test's stack, so there is nothing to delete here.
  MemAlloc* Release() override { return this; }
};

// Mended: a reduction stopped by the abort request reported success and
// took over a picture with no row converted.
TEST_F(ImageTransform, AnAbortedReductionSaysSoAndKeepsThePicture) {
  Image image;
  ASSERT_TRUE(image.Create(9, 5, 24, nullptr, 0));
  Coordinates(image);
  AbortingAlloc aborting;
  SetMemAlloc(&aborting);
  const ImgError result = image.ReduceColours(256);
  // Detached before the checks: a failing ASSERT returns at once and would leave the global
  // pointer on a dead stack object. The result is kept in a variable for the same reason.
  SetMemAlloc(nullptr);
  EXPECT_EQ(result, IMGERR_ABORTED);
  ASSERT_EQ(image.bits.header->biBitCount, 24);
  // Coordinates gave pixel (8, 4) blue 8 and green 4; both survive only if the 24-bit picture was
  // kept.
  EXPECT_EQ(Row(image, 4)[3 * 8], 8);
  EXPECT_EQ(Row(image, 4)[3 * 8 + 1], 4);
}

TEST_F(ImageTransform, ScaleCopyHalfTurnedQuarter) {
  Image source, copy;
  ASSERT_TRUE(source.Create(100, 40, 24, nullptr, 0));
  Coordinates(source);
  // Half of 100 x 40 is 50 x 20, and the quarter turn swaps the sides to 20 x 50. Without
  // IMGSCALE_TRUE_COLOR the copy has 16 bits.
  ASSERT_EQ(source.ScaleCopy(&copy, 0.5, 90, nullptr, nullptr, 0), IMGERR_OK);
  EXPECT_EQ(copy.bits.header->biWidth, 20);
  EXPECT_EQ(copy.bits.header->biHeight, 50);
  EXPECT_EQ(copy.bits.header->biBitCount, 16);
}

// The copy turned each way, against where the picture's corners must go.
TEST_F(ImageTransform, ScaleCopyTurnsAsSeenOnScreen) {
  Image source;
  ASSERT_TRUE(source.Create(4, 3, 24, nullptr, 0));
  FillRows(source, 0);
  // The picture's top-left pixel (storage row 2, column 0) is white.
  BYTE* topLeft = Row(source, 2);
  topLeft[0] = topLeft[1] = topLeft[2] = 255;
  struct Case {
    // The turn runs anticlockwise. At 90 degrees the copy is 3 wide and 4 high and the top-left
    // corner goes to the bottom left, (0, 3); at 180 it goes to the bottom right, (3, 2); at 270
    // to the top right, (2, 0).
    int angle;
    int x, y;  // where the white pixel lands, top-down
  } cases[] = {{0, 0, 0}, {90, 0, 3}, {180, 3, 2}, {270, 2, 0}};
  for (const Case& c : cases) {
    Image copy;
    ASSERT_EQ(source.ScaleCopy(&copy, 1.0, c.angle, nullptr, nullptr, IMGSCALE_TRUE_COLOR), IMGERR_OK);
    const int height = copy.bits.header->biHeight;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < copy.bits.header->biWidth; ++x) {
        // The cases count y from the top and Row from the bottom, hence the flip. Other pixels
        // must not be white, so a smeared or doubled corner fails too.
        const bool white = Row(copy, height - 1 - y)[3 * x] == 255;
        EXPECT_EQ(white, x == c.x && y == c.y) << c.angle << " at " << x << "," << y;
      }
    }
  }
}

TEST_F(ImageTransform, SmoothCopyAveragesAndAdjusts) {
  Image source, copy;
  ASSERT_TRUE(source.Create(4, 4, 24, nullptr, 0));
  FillRows(source, 100);
  ImgAdjustParams brighter{};
  brighter.brightness = 20;
  ASSERT_EQ(source.ScaleCopy(&copy, 0.5, 0, nullptr, &brighter, IMGSCALE_SMOOTH | IMGSCALE_TRUE_COLOR), IMGERR_OK);
  EXPECT_EQ(copy.bits.header->biWidth, 2);
  // The average of equal pixels stays 100 and the brightness adds 20. Byte 5 is the last colour
  // byte of the two-pixel row.
  EXPECT_EQ(Row(copy, 1)[5], 120);
}

// Mended: a converter that refused its regions still ran and 0 came back.
TEST_F(ImageTransform, RefusedConverterGivesAnError) {
  Image source, copy;
  // A 32-bit source is what the converter refuses; the error must come back and the copy must stay
  // empty.
  ASSERT_TRUE(source.Create(8, 8, 32, nullptr, 0));
  EXPECT_EQ(source.ScaleCopy(&copy, 0.5, 0, nullptr, nullptr, 0), IMGERR_32BIT);
  EXPECT_EQ(copy.bits.header, nullptr);
}

TEST_F(ImageTransform, ScaleToFitFitsTheBox) {
  Image source, copy;
  ASSERT_TRUE(source.Create(200, 100, 24, nullptr, 0));
  FillRows(source, 50);
  const SIZE box{50, 50};
  // The width needs a factor of 0.25 and the height 0.5; the smaller one fits both, giving 50 x
  // 25.
  ASSERT_EQ(source.ScaleToFit(&copy, &box, IMGSCALE_SMOOTH), IMGERR_OK);
  EXPECT_EQ(copy.bits.header->biWidth, 50);
  EXPECT_EQ(copy.bits.header->biHeight, 25);
  // With no box the factor is 1, and the same copy object takes the new picture in place of the
  // old.
  ASSERT_EQ(source.ScaleToFit(&copy, nullptr, 0), IMGERR_OK);
  EXPECT_EQ(copy.bits.header->biWidth, 200);
}

TEST_F(ImageTransform, AdjustColoursInPlaceOnlyAtSixteenBits) {
  Image image;
  ASSERT_TRUE(image.Create(3, 2, 16, nullptr, 0));
  FillRows(image, 0);
  ImgAdjustParams inverted{};
  inverted.invert = 1;
  image.AdjustColours(inverted);
  // Bytes 4 and 5 are the third pixel of the row. Inverting zero sets all 16 bits.
  EXPECT_EQ(Row(image, 1)[4], 0xFF);
  EXPECT_EQ(Row(image, 1)[5], 0xFF);
  Image deep;
  ASSERT_TRUE(deep.Create(3, 2, 24, nullptr, 0));
  FillRows(deep, 0);
  // At 24 bits the call leaves the pixels alone, so the zeros stay.
  deep.AdjustColours(inverted);
  EXPECT_EQ(Row(deep, 0)[0], 0);
}

// The shared processing objects come into being with the first copy and last as long as an Image
// exists.
TEST_F(ImageTransform, LastImageTakesTheSharedObjects) {
  // An image still alive elsewhere would keep the count above zero, and the end of the block would
  // then not release the objects.
  ASSERT_EQ(Image::InstanceCount(), 0);
  {
    Image source, copy;
    ASSERT_TRUE(source.Create(4, 4, 24, nullptr, 0));
    ASSERT_EQ(source.ScaleCopy(&copy, 0.5, 0, nullptr, nullptr, IMGSCALE_SMOOTH), IMGERR_OK);
    EXPECT_TRUE(Image::SharedProcessingExists());
  }
  EXPECT_FALSE(Image::SharedProcessingExists());
  // New images after the release must be able to create the shared objects again.
  Image source, copy;
  ASSERT_TRUE(source.Create(4, 4, 24, nullptr, 0));
  EXPECT_EQ(source.ScaleCopy(&copy, 2.0, 0, nullptr, nullptr, 0), IMGERR_OK);
  EXPECT_TRUE(Image::SharedProcessingExists());
}

}  // namespace
