// The box scaler against its plain reference, bit for bit, on random
// pictures of odd sizes at every source depth, both destination depths and
// many zooms, turned and unturned.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "imaging/processing/img_color_adjust.h"
#include "tests/imaging/processing/box_reference.h"
#include "tests/imaging/processing/processing_test_util.h"
#include "tests/imaging/processing/scaler_exactness.h"

namespace {

// Draws source sizes, regions and zooms from a seeded generator and has the scaler and the
// reference render each one for comparison. CompareDepth drives both generators of cases,
// CompareOnce for arbitrary zooms and CompareWholeStep for whole steps, and passes one random
// stream through them. An added, removed or reordered draw therefore changes all the cases after
// it. The band test at the end uses fixed sizes and calls the scaler's Prepare and Run itself.
template <int SrcBits, int DstBits>
void CompareRegion(TestDib& src, int fc, int fr, int columns, int rows, int dw, int dh, double zoom, bool turned,
                   const ImgColorAdjust& tables) {
  // The leading factory and reference function select a different overload, so this call does not
  // recurse.
  CompareRegion<SrcBits, DstBits>(ImgCreateBoxScaler, ReferenceBoxScale<SrcBits, DstBits>, src, fc, fr, columns,
                                  rows, dw, dh, zoom, turned, tables);
}

template <int SrcBits, int DstBits>
void CompareOnce(std::mt19937& random, const ImgColorAdjust& tables) {
  const int w = 1 + static_cast<int>(random() % 97), h = 1 + static_cast<int>(random() % 61);
  TestDib src(w, h, SrcBits, RandomColors(random, SrcBits));
  src.Randomize(random());
  // The draw gives 1/1024 to 1000/1024, so each case is a reduction. The floor of 0.001 changes
  // only the smallest draw, 0.00098.
  const double zoom = std::max(1e-3, std::ldexp(static_cast<double>(random() % 1000 + 1), -10));
  const bool turned = random() % 2;
  // The start lies inside the picture, so at least one column and one row remain to be scaled.
  const int fc = static_cast<int>(random() % w), fr = static_cast<int>(random() % h);
  // A small zoom can round to nothing, as 10 columns at 0.04 give 0.4 and then 0; the target keeps
  // at least one pixel.
  const int dw = std::max(1, static_cast<int>(std::lround((w - fc) * zoom)));
  const int dh = std::max(1, static_cast<int>(std::lround((h - fr) * zoom)));
  // The source extent is worked back from the rounded target and capped at what exists: 10 columns
  // at 0.25 give 2.5, rounded to 3, which would ask for 12 source columns and gets 10.
  CompareRegion<SrcBits, DstBits>(src, fc, fr, std::min(w - fc, static_cast<int>(std::lround(dw / zoom))),
                                  std::min(h - fr, static_cast<int>(std::lround(dh / zoom))), dw, dh, zoom, turned,
                                  tables);
}

// Whole-number steps, where the scaler sums whole blocks: regions exactly
// covered, with source to spare, and one pixel short (the general path).
template <int SrcBits, int DstBits>
void CompareWholeStep(std::mt19937& random, int step, const ImgColorAdjust& tables) {
  const int dw = 1 + static_cast<int>(random() % 23), dh = 1 + static_cast<int>(random() % 17);
  const int spareColumns = static_cast<int>(random() % 3), spareRows = static_cast<int>(random() % 3);
  const int fc = static_cast<int>(random() % 5), fr = static_cast<int>(random() % 5);
  // The source is sized from the target, so each target pixel has a full block of step by step
  // pixels, with up to two columns and rows left over.
  const int w = fc + dw * step + spareColumns, h = fr + dh * step + spareRows;
  TestDib src(w, h, SrcBits, RandomColors(random, SrcBits));
  src.Randomize(random());
  const bool turned = random() % 2;
  const double zoom = 1.0 / step;
  CompareRegion<SrcBits, DstBits>(src, fc, fr, w - fc, h - fr, dw, dh, zoom, turned, tables);
  CompareRegion<SrcBits, DstBits>(src, fc, fr, dw * step, dh * step, dw, dh, zoom, turned, tables);
  // With step 3 and 5 target columns this passes 14 source columns instead of 15, so the last
  // block never completes and must be written from a partial sum.
  CompareRegion<SrcBits, DstBits>(src, fc, fr, dw * step - 1, dh * step, dw, dh, zoom, turned, tables);
}

template <int SrcBits>
void CompareDepth(unsigned seed) {
  std::mt19937 random(seed);
  ImgColorAdjust plain(ImgAdjustParams{});
  ImgColorAdjust adjusted(30, 20, -10, 0);
  for (int i = 0; i < 60; ++i) {
    // The 16-bit target alternates between adjusted and neutral tables, while the 24-bit target is
    // compared with neutral tables only.
    CompareOnce<SrcBits, 16>(random, i % 2 ? plain : adjusted);
    CompareOnce<SrcBits, 24>(random, plain);
  }
  // Step 1 is included, where each block is a single pixel and the average must return that pixel.
  for (int step = 1; step <= 17; ++step) {
    CompareWholeStep<SrcBits, 16>(random, step, step % 2 ? plain : adjusted);
    CompareWholeStep<SrcBits, 24>(random, step, plain);
  }
}

// Each depth serves as its own seed, so a failing case comes back on the next run.
TEST(BoxExactness, OneBit) { CompareDepth<1>(1); }
TEST(BoxExactness, TwoBits) { CompareDepth<2>(2); }
TEST(BoxExactness, FourBits) { CompareDepth<4>(4); }
TEST(BoxExactness, EightBits) { CompareDepth<8>(8); }
TEST(BoxExactness, SixteenBits) { CompareDepth<16>(16); }
TEST(BoxExactness, TwentyFourBits) { CompareDepth<24>(24); }

}  // namespace

namespace {

// Pictures large enough to be scaled in bands on several cores.
TEST(BoxExactness, BandsOnSeveralCoresGiveThePixelsOfOnePass) {
  std::mt19937 random(99);
  ImgColorAdjust tables(10, 0, 5, 0);
  const struct {
    int width, height;
    double zoom;
    int firstColumn, firstRow;
  } cases[] = {{2101, 1033, 0.25, 0, 0}, {1801, 1777, 0.3371, 7, 11}};  // two bands, three bands
  for (const auto& c : cases) {
    TestDib src(c.width, c.height, 24);
    src.Randomize(random());
    // The first case gives 525 by 258 pixels. The second starts at column 7 and row 11, leaving
    // 1794 by 1766 source pixels and a target of 605 by 595.
    const int dw = static_cast<int>(std::lround((c.width - c.firstColumn) * c.zoom));
    const int dh = static_cast<int>(std::lround((c.height - c.firstRow) * c.zoom));
    TestDib ours(dw, dh, 16), reference(dw, dh, 16);
    const ImgScaleRegion d{dw, dh, 16, 2, ours.stride(), 0, 0, dw, dh, 0};
    // The cap matters in the second case: 605 / 0.3371 rounds to 1795 columns, one more than the
    // 1794 that remain.
    const ImgScaleRegion s{c.width, c.height, 24, 3, src.stride(), c.firstColumn, c.firstRow,
                           std::min(c.width - c.firstColumn, static_cast<int>(std::lround(dw / c.zoom))),
                           std::min(c.height - c.firstRow, static_cast<int>(std::lround(dh / c.zoom))), 0};
    ImgScaler* made = nullptr;
    ASSERT_TRUE(ImgCreateBoxScaler(&made, tables.Red(), tables.Green(), tables.Blue()));
    ImgScalerHandle box(made);
    // Prepare receives the same two regions and zoom as the reference below; if they differed, the
    // byte comparison would mean nothing.
    ASSERT_TRUE(box->Prepare(s, d, c.zoom, nullptr));
    const void* pixels = src.bits().bits;
    ASSERT_TRUE(box->Run(ours.bits().bits, &pixels));
    ReferenceBoxScale<24, 16>(s, d, c.zoom, nullptr, {tables.Red(), tables.Green(), tables.Blue()},
                              static_cast<const std::uint8_t*>(pixels),
                              static_cast<std::uint8_t*>(reference.bits().bits));
    EXPECT_EQ(std::memcmp(ours.bits().bits, reference.bits().bits, ours.size()), 0) << c.width << "x" << c.height;
  }
}

}  // namespace
