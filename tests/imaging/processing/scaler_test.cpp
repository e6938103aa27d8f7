// The point and box scalers on small pictures whose results can be worked
// out by hand: offsets, edge weights, rounding, rotation through steps.
#include <gtest/gtest.h>

#include "imaging/processing/img_color_adjust.h"
#include "imaging/processing/img_scaler.h"
#include "tests/imaging/processing/processing_test_util.h"

namespace {

// A source region over the whole picture.
ImgScaleRegion WholeSource(TestDib& dib) {
  // Below 8 bits the column step counts pixels instead of bytes.
  const int bits = dib.bits().header->biBitCount;
  return {dib.width(), dib.height(), bits, bits >= 8 ? bits / 8 : 1, dib.stride(), 0, 0, dib.width(), dib.height(), 0};
}

// A plain (unturned) destination region over the whole picture.
ImgScaleRegion WholeDestination(TestDib& dib) {
  // No such case is needed here, as the destinations in these tests have 16 or 24 bits.
  const int bits = dib.bits().header->biBitCount;
  return {dib.width(), dib.height(), bits, bits / 8, dib.stride(), 0, 0, dib.width(), dib.height(), 0};
}

class Scalers : public testing::Test {
 protected:
  ImgScalerHandle Make(bool box) {
    ImgScaler* made = nullptr;
    if (box) EXPECT_TRUE(ImgCreateBoxScaler(&made, tables_.Red(), tables_.Green(), tables_.Blue()));
    else EXPECT_TRUE(ImgCreatePointScaler(&made, tables_.Red(), tables_.Green(), tables_.Blue()));
    return ImgScalerHandle(made);
  }
  // A refusal by Prepare ends the call before Run, so a false result can come from either step.
  bool Scale(bool box, TestDib& src, TestDib& dst, double zoom) {
    ImgScalerHandle s = Make(box);
    if (!s->Prepare(WholeSource(src), WholeDestination(dst), zoom, DibColors(src.bits().header))) return false;
    const void* pixels = src.bits().bits;
    return s->Run(dst.bits().bits, &pixels);
  }
  // Default parameters give tables that leave levels unchanged. The values worked out by hand in
  // these tests rely on that.
  ImgColorAdjust tables_{ImgAdjustParams{}};
};

// A 24-bit row of grey levels: pixel x has level x * 10.
void GreyRamp(TestDib& dib) {
  // Levels 10 apart stay distinct after the cut to 565, where 30 and 40 give red 3 and 5, so a
  // wrong column shows. Wider pictures than 26 columns would wrap past 255.
  for (int y = 0; y < dib.height(); ++y) {
    for (int x = 0; x < dib.width(); ++x) dib.Set24(x, y, x * 10, x * 10, x * 10);
  }
}

struct PointCase {
  double zoom;
  // Its length also sets the width of the destination.
  std::vector<int> sourceColumns;  // of destination columns 0, 1, ...
};

class PointColumns : public Scalers, public testing::WithParamInterface<PointCase> {};

TEST_P(PointColumns, SampleNearestLower) {
  const PointCase& c = GetParam();
  TestDib src(8, 1, 24);
  GreyRamp(src);
  TestDib dst(static_cast<int>(c.sourceColumns.size()), 1, 16);
  ASSERT_TRUE(Scale(false, src, dst, c.zoom));
  for (std::size_t j = 0; j < c.sourceColumns.size(); ++j) {
    const int level = c.sourceColumns[j] * 10;
    EXPECT_EQ(dst.Get16(static_cast<int>(j), 0), Pack565(level, level, level)) << "column " << j;
  }
}

// Positions count in 1/1024 of a pixel. At zoom 3 column 3 lies at 3 * 341 = 1023, still source
// column 0, and column 4 at 1364, which is column 1. At zoom 0.5 the step is 2048, so column 4
// asks for 8 and is held at 7.
INSTANTIATE_TEST_SUITE_P(Cases, PointColumns,
                         testing::Values(PointCase{1.0, {0, 1, 2, 3, 4, 5, 6, 7}},
                                         PointCase{3.0, {0, 0, 0, 0, 1, 1}},  // step 341
                                         PointCase{0.5, {0, 2, 4, 6}},
                                         PointCase{0.5, {0, 2, 4, 6, 7, 7}}));  // past the edge: the last column

TEST_F(Scalers, PointCopiesEveryDepth) {
  const std::vector<DWORD> colors = {0x102030, 0xF0E0D0, 0x00FF00, 0x0000FF};
  for (int bits : {1, 2, 4, 8}) {
    // Nine pixels make even the 1-bit rows run into a second byte.
    TestDib src(9, 3, bits, colors);
    src.Randomize(bits);
    // Keep indices inside the four colours.
    for (int y = 0; y < 3; ++y)
      for (int i = 0; i < src.stride(); ++i) src.row(y)[i] &= bits == 8 ? 3 : bits == 4 ? 0x33 : 0xFF;
    TestDib dst(9, 3, 24);
    ASSERT_TRUE(Scale(false, src, dst, 1.0)) << bits;
    for (int y = 0; y < 3; ++y) {
      for (int x = 0; x < 9; ++x) {
        // The leftmost pixel sits in the highest bits of its byte. At 2 bits, x = 5 is in byte 1,
        // shifted right by 8 - 2 - 2 * 1 = 4.
        const int perByte = 8 / bits;
        const int index = (src.row(y)[x / perByte] >> (8 - bits - bits * (x % perByte))) & ((1 << bits) - 1);
        const DWORD c = colors[index];
        // A colour table entry holds blue in its low byte, which is also the first byte of a
        // 24-bit pixel.
        EXPECT_EQ(dst.row(y)[3 * x], c & 0xFF) << bits << " " << x;
        EXPECT_EQ(dst.row(y)[3 * x + 2], (c >> 16) & 0xFF) << bits << " " << x;
      }
    }
  }
}

TEST_F(Scalers, PointDecodes565) {
  TestDib src(2, 1, 16);
  src.Set16(0, 0, 0xFFFF);
  src.Set16(1, 0, 0x0821);  // the lowest step of each channel
  TestDib dst(2, 1, 24);
  // Channels are shifted up without filling the low bits, so full white comes out as F8, FC, F8
  // and the lowest steps as 8, 4, 8.
  ASSERT_TRUE(Scale(false, src, dst, 1.0));
  EXPECT_EQ(dst.row(0)[0], 0xF8);  // blue 31 * 8
  EXPECT_EQ(dst.row(0)[1], 0xFC);
  EXPECT_EQ(dst.row(0)[2], 0xF8);
  EXPECT_EQ(dst.row(0)[3], 8);
  EXPECT_EQ(dst.row(0)[4], 4);
  EXPECT_EQ(dst.row(0)[5], 8);
}

TEST_F(Scalers, PointRefuses32Bits) {
  TestDib src(4, 4, 32);
  TestDib dst(4, 4, 16);
  EXPECT_FALSE(Scale(false, src, dst, 1.0));
}

TEST_F(Scalers, BoxHalvesByRoundedMeansOf2x2) {
  TestDib src(4, 4, 24);
  // The lower blocks test rounding both ways: (200 + 201 + 202 + 204) / 4 = 201.75 becomes 202,
  // and (50 + 50 + 50 + 51) / 4 = 50.25 becomes 50.
  const int levels[4][4] = {{0, 10, 100, 101}, {20, 31, 102, 103}, {200, 201, 50, 50}, {202, 204, 50, 51}};
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) src.Set24(x, y, levels[y][x], levels[y][x], levels[y][x]);
  TestDib dst(2, 2, 24);
  ASSERT_TRUE(Scale(true, src, dst, 0.5));
  // (0+10+20+31)/4 = 15.25; (100+101+102+103)/4 = 101.5 rounds up; ...
  const int expected[2][2] = {{15, 102}, {202, 50}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) EXPECT_EQ(dst.row(y)[3 * x], expected[y][x]) << x << "," << y;
}

TEST_F(Scalers, BoxAtZoomOneCopies) {
  TestDib src(7, 5, 24);
  src.Randomize(3);
  TestDib dst(7, 5, 24);
  ASSERT_TRUE(Scale(true, src, dst, 1.0));
  // Only the 21 bytes of the seven pixels are compared; the row's padding is left out.
  for (int y = 0; y < 5; ++y) EXPECT_EQ(std::memcmp(src.row(y), dst.row(y), 21), 0) << y;
}

// Box averaging is for shrinking only, so a zoom above 1 is refused.
TEST_F(Scalers, BoxRefusesEnlarging) {
  TestDib src(4, 4, 24);
  TestDib dst(6, 6, 16);
  EXPECT_FALSE(Scale(true, src, dst, 1.5));
}

TEST_F(Scalers, BoxPartialEdgeIsDarker) {
  // 3 columns into 2 at zoom 0.5: the second destination column covers one
  // source column of two and is divided by the full area.
  TestDib src(3, 2, 24);
  src.Fill(200);
  TestDib dst(2, 1, 24);
  ASSERT_TRUE(Scale(true, src, dst, 0.5));
  EXPECT_EQ(dst.row(0)[0], 200);
  // Two source pixels of 200 divided by the full area of four: 400 / 4 = 100.
  EXPECT_EQ(dst.row(0)[3], 100);
}

// Mended: with 32-bit sums a 5000-pixel-wide row into 32 pixels overflowed;
// the sums are 64 bits wide and white stays white.
TEST_F(Scalers, BoxTinyZoomDoesNotOverflow) {
  // Each result covers 5000 / 32 = 156.25 source columns and as many rows. The height of 160 is
  // enough to fill that area; a lower picture would darken the result as in the test above.
  TestDib src(5000, 160, 24);
  src.Fill(255);
  TestDib dst(32, 1, 24);
  ASSERT_TRUE(Scale(true, src, dst, 32.0 / 5000));
  for (int x = 0; x < 32; ++x) EXPECT_EQ(dst.row(0)[3 * x], 255) << x;
}

TEST_F(Scalers, TablesApplyToOutput) {
  ImgColorAdjust inverted(0, 0, 0, 1);
  TestDib src(2, 2, 24);
  src.Fill(40);
  TestDib dst(2, 2, 16);
  ImgScalerHandle s = Make(false);
  // The scaler was made with the plain tables. The new ones are set before Prepare and turn level
  // 40 into 255 - 40 = 215.
  s->SetTables(inverted.Red(), inverted.Green(), inverted.Blue());
  ASSERT_TRUE(s->Prepare(WholeSource(src), WholeDestination(dst), 1.0, nullptr));
  const void* pixels = src.bits().bits;
  ASSERT_TRUE(s->Run(dst.bits().bits, &pixels));
  EXPECT_EQ(dst.Get16(1, 1), Pack565(215, 215, 215));
}

TEST_F(Scalers, QuarterTurnThroughSteps) {
  // 3 x 2 source into a 2 x 3 destination turned a quarter counter-clockwise.
  TestDib src(3, 2, 24);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) src.Set24(x, y, 0, 0, y * 3 + x);
  TestDib dst(2, 3, 24);
  ImgScaleRegion d = WholeDestination(dst);
  // Columns and rows are counted as in the source, 3 x 2, although the destination picture is 2 x
  // 3. The steps alone carry the turn.
  d.columns = 3;
  d.rows = 2;
  // The next column lies one storage row further on, and the next row one 3-byte pixel to the
  // left.
  d.columnStep = dst.stride();
  d.rowStep = -3;
  d.baseOffset = 3;  // the right column of the bottom row
  // At zoom 1 both scalers copy pixels, so one set of expected values serves for both.
  for (bool box : {false, true}) {
    ImgScalerHandle s = Make(box);
    ASSERT_TRUE(s->Prepare(WholeSource(src), d, 1.0, nullptr));
    const void* pixels = src.bits().bits;
    ASSERT_TRUE(s->Run(dst.bits().bits, &pixels));
    // Storage row 0 of the source becomes the right column, bottom to top.
    EXPECT_EQ(dst.row(0)[3], 0);
    EXPECT_EQ(dst.row(2)[3], 2);
    // The second source row, levels 3 to 5, fills the left column in the same direction.
    EXPECT_EQ(dst.row(0)[0], 3);
    EXPECT_EQ(dst.row(2)[0], 5);
  }
}

TEST_F(Scalers, BoxRefusesRegionsOutsideTheSource) {
  TestDib src(4, 4, 24);
  TestDib dst(2, 2, 24);
  ImgScaleRegion s = WholeSource(src);
  // The region starts one column before the picture.
  s.firstColumn = -1;
  ImgScalerHandle box = Make(true);
  EXPECT_FALSE(box->Prepare(s, WholeDestination(dst), 0.5, nullptr));
  // Now the start is valid, but four columns from column 1 end at 5 in a picture 4 wide. The box
  // scaler refuses this, whereas the point scaler repeats the last column.
  s.firstColumn = 1;
  EXPECT_FALSE(box->Prepare(s, WholeDestination(dst), 0.5, nullptr));
}

TEST(ScalerFactories, NoMemoryForBuffersFailsPrepare) {
  ImgColorAdjust tables{ImgAdjustParams{}};
  TestDib src(4, 4, 24);
  TestDib dst(2, 2, 16);
  ImgScaler* made = nullptr;
  ASSERT_TRUE(ImgCreateBoxScaler(&made, tables.Red(), tables.Green(), tables.Blue()));
  ImgScalerHandle box(made);
  // The pictures and the scaler are made first, so only the buffers that Prepare asks for run into
  // the empty allocator.
  EmptyAlloc empty;
  // Declared after the allocator, so it is destroyed first and the allocator is no longer current
  // when it goes away.
  ScopedAlloc use(&empty);
  EXPECT_FALSE(box->Prepare(WholeSource(src), WholeDestination(dst), 0.5, nullptr));
  const void* pixels = src.bits().bits;
  // After a failed Prepare, Run has to report failure too instead of working without its buffers.
  EXPECT_FALSE(box->Run(dst.bits().bits, &pixels));
}

}  // namespace
