// The point scaler against a plain one-pass reference, bit for bit, on
// random pictures of odd sizes at every source depth and both destination
// depths, turned and unturned, small and large enough for several cores.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "imaging/processing/img_color_adjust.h"
#include "imaging/processing/img_scaler.h"
#include "imaging/processing/scaler_pixels.h"
#include "tests/imaging/processing/processing_test_util.h"
#include "tests/imaging/processing/scaler_exactness.h"

namespace {

// Nearest lower source pixel through 22.10 positions, row after row.
template <int SrcBits, int DstBits>
void ReferencePointScale(const ImgScaleRegion& src, const ImgScaleRegion& dst, double zoom, const RGBQUAD* colors,
                         const z::scaling::Tables& tables, const std::uint8_t* source, std::uint8_t* destination) {
  const std::int64_t step = static_cast<int>(1024 / zoom);
  for (int k = 0; k < dst.rows; ++k) {
    const std::int64_t y = std::clamp<std::int64_t>(src.firstRow + ((k * step) >> 10), 0, src.height - 1);
    for (int j = 0; j < dst.columns; ++j) {
      const std::int64_t x = std::clamp<std::int64_t>(src.firstColumn + ((j * step) >> 10), 0, src.width - 1);
      const auto c = z::scaling::ReadPixel<SrcBits>(source + y * src.rowStep, x * src.columnStep, colors);
      z::scaling::WritePixel<DstBits>(destination + dst.baseOffset + std::int64_t{k} * dst.rowStep +
                                          std::int64_t{j} * dst.columnStep,
                                      tables, c.red, c.green, c.blue);
    }
  }
}

template <int SrcBits, int DstBits>
void CompareOnce(std::mt19937& random, int w, int h, double zoom, const ImgColorAdjust& tables) {
  TestDib src(w, h, SrcBits, RandomColors(random, SrcBits));
  src.Randomize(random());
  const bool turned = random() % 2;
  // Large pictures start near their corner so that they stay large.
  const int fc = static_cast<int>(random() % (w > 200 ? 8 : w)), fr = static_cast<int>(random() % (h > 200 ? 8 : h));
  const int dw = std::max(1, static_cast<int>((w - fc) * zoom)), dh = std::max(1, static_cast<int>((h - fr) * zoom));
  CompareRegion<SrcBits, DstBits>(ImgCreatePointScaler, ReferencePointScale<SrcBits, DstBits>, src, fc, fr, w - fc,
                                  h - fr, dw, dh, zoom, turned, tables);
}

template <int SrcBits>
void CompareDepth(unsigned seed) {
  std::mt19937 random(seed);
  ImgColorAdjust plain(ImgAdjustParams{});
  ImgColorAdjust adjusted(30, 20, -10, 0);
  for (int i = 0; i < 40; ++i) {
    const int w = 1 + static_cast<int>(random() % 97), h = 1 + static_cast<int>(random() % 61);
    const double zoom = std::ldexp(static_cast<double>(random() % 3000 + 1), -10);
    CompareOnce<SrcBits, 16>(random, w, h, zoom, i % 2 ? plain : adjusted);
    CompareOnce<SrcBits, 24>(random, w, h, zoom, plain);
  }
  // Destinations of several bands of rows.
  CompareOnce<SrcBits, 16>(random, 1201, 777, 0.9, adjusted);
  CompareOnce<SrcBits, 24>(random, 333, 201, 3.7, plain);
}

TEST(PointExactness, OneBit) { CompareDepth<1>(1); }
TEST(PointExactness, TwoBits) { CompareDepth<2>(2); }
TEST(PointExactness, FourBits) { CompareDepth<4>(4); }
TEST(PointExactness, EightBits) { CompareDepth<8>(8); }
TEST(PointExactness, SixteenBits) { CompareDepth<16>(16); }
TEST(PointExactness, TwentyFourBits) { CompareDepth<24>(24); }

}  // namespace
