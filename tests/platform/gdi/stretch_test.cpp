// StretchBlt: nearest sampling against a reference (the pixel under each
// destination pixel's centre, as Pillow's NEAREST resize picks it).
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/display/driver.h"
#include "tests/platform/gdi/dib_fixture.h"
#include "tests/support/test_support.h"

namespace {

using z::test::Dib;
using z::test::DibShape;

// Stretches small bitmaps with StretchBlt and checks pixels of the result against colours worked
// out independently. Pattern computes a colour from a pixel's coordinates and Paint lays it over
// the source, so an expected colour is Pattern at the coordinates Nearest picks, without reading
// the source back. The depth and raster operation test uses a black and white source instead, and
// the last test takes its expected bytes from Pillow.
COLORREF Pattern(int x, int y) { return RGB((x * 37 + y * 11) & 0xFF, (x * 5 + y * 71) & 0xFF, (x ^ y) * 3 & 0xFF); }

DibShape Spec24(int w, int h) {
  DibShape s;
  s.width = w;
  s.height = h;
  s.bits = 24;
  return s;
}

void Paint(Dib& dib) {
  for (int y = 0; y < dib.height; ++y)
    for (int x = 0; x < dib.width; ++x) SetPixel(dib.dc, x, y, Pattern(x, y));
}

// The centre of destination pixel i lies at (i + 0.5) * from / to; doubling both sides keeps this
// in integers, and the division rounds down. Halving 8 to 4 gives 1, 3, 5, 7, the right pixel of
// each pair. For i below `to` the result stays below `from`.
int Nearest(int i, int from, int to) { return static_cast<int>((2LL * i + 1) * from / (2LL * to)); }

class StretchTest : public testing::Test {
 protected:
  void SetUp() override { z::display::ForceHeadless(); }
};

TEST_F(StretchTest, ShrinksAndEnlargesByNearestPixel) {
  struct Case {
    int sw, sh, dw, dh;
  };
  // An exact halving, an uneven enlargement, a shrink across with an enlargement down, and an
  // unchanged width. For 9 to 4 the sampled columns are 1, 3, 5 and 7.
  for (const Case c : {Case{20, 10, 10, 5}, Case{7, 5, 16, 9}, Case{9, 9, 4, 13}, Case{3, 2, 3, 7}}) {
    Dib src(Spec24(c.sw, c.sh)), dst(Spec24(c.dw, c.dh));
    Paint(src);
    ASSERT_TRUE(StretchBlt(dst.dc, 0, 0, c.dw, c.dh, src.dc, 0, 0, c.sw, c.sh, SRCCOPY));
    for (int y = 0; y < c.dh; ++y)
      for (int x = 0; x < c.dw; ++x)
        ASSERT_EQ(GetPixel(dst.dc, x, y), Pattern(Nearest(x, c.sw, c.dw), Nearest(y, c.sh, c.dh)))
            << c.sw << "x" << c.sh << " -> " << c.dw << "x" << c.dh << " at " << x << "," << y;
  }
}

TEST_F(StretchTest, NegativeSizesMirrorAndClippingKeepsTheMapping) {
  Dib src(Spec24(8, 4)), dst(Spec24(4, 4));
  Paint(src);
  // A marker colour, to tell pixels the stretch left alone.
  dst.Fill(RGB(1, 2, 3));
  // Mirrored horizontally and halved: the destination runs from x = 4 leftwards.
  ASSERT_TRUE(StretchBlt(dst.dc, 4, 0, -4, 4, src.dc, 0, 0, 8, 4, SRCCOPY));
  // Column 0 shows source column 7 and column 3 shows source column 1.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(GetPixel(dst.dc, x, y), Pattern(Nearest(3 - x, 8, 4), y)) << x;
  // A destination half outside the bitmap samples as if whole.
  dst.Fill(RGB(1, 2, 3));
  // Only columns 2 and 3 of the stretched image are visible, from source columns 5 and 7. Fitting
  // the source to the two visible columns would give 2 and 6 instead.
  ASSERT_TRUE(StretchBlt(dst.dc, -2, 0, 4, 4, src.dc, 0, 0, 8, 4, SRCCOPY));
  EXPECT_EQ(GetPixel(dst.dc, 0, 1), Pattern(Nearest(2, 8, 4), 1));
  EXPECT_EQ(GetPixel(dst.dc, 1, 1), Pattern(Nearest(3, 8, 4), 1));
  EXPECT_EQ(GetPixel(dst.dc, 2, 1), RGB(1, 2, 3));
}

TEST_F(StretchTest, ConvertsDepthsAndAppliesRasterOperations) {
  DibShape mono;
  mono.width = 2;
  mono.height = 2;
  mono.bits = 1;
  mono.colors = {{0, 0, 0, 0}, {255, 255, 255, 0}};
  Dib src(mono), dst(Spec24(4, 4));
  SetPixel(src.dc, 0, 0, RGB(255, 255, 255));
  SetPixel(src.dc, 1, 1, RGB(255, 255, 255));
  dst.Fill(RGB(0, 0, 255));
  ASSERT_TRUE(StretchBlt(dst.dc, 0, 0, 4, 4, src.dc, 0, 0, 2, 2, SRCINVERT));
  // SRCINVERT is exclusive or: white over blue gives yellow, while black leaves blue. Each source
  // pixel covers a 2 by 2 block.
  EXPECT_EQ(GetPixel(dst.dc, 0, 0), RGB(255, 255, 0));
  EXPECT_EQ(GetPixel(dst.dc, 1, 1), RGB(255, 255, 0));
  EXPECT_EQ(GetPixel(dst.dc, 2, 0), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(dst.dc, 3, 3), RGB(255, 255, 0));
}

// The same halving as Pillow's NEAREST resize, byte for byte.
TEST_F(StretchTest, HalvingMatchesPillow) {
  const int w = 64, h = 40;
  DibShape top = Spec24(w, -h), half = Spec24(w / 2, -(h / 2));
  Dib in(top), out(half);
  Paint(in);
  ASSERT_TRUE(StretchBlt(out.dc, 0, 0, w / 2, h / 2, in.dc, 0, 0, w, h, SRCCOPY));

  const std::string dir = z::test::MakeTempDir("stretch");
  const std::string raw = dir + "/in.rgb", result = dir + "/out.rgb";
  {
    std::ofstream f(raw, std::ios::binary);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // Taken from Pattern, not from the bitmap, so Pillow's input does not depend on GetPixel.
        // The enclosing block closes the file before Python reads it.
        const COLORREF c = Pattern(x, y);
        f.put(static_cast<char>(GetRValue(c))).put(static_cast<char>(GetGValue(c))).put(static_cast<char>(GetBValue(c)));
      }
  }
  const std::string script = "from PIL import Image\n"
                             "im = Image.frombytes('RGB', (" + std::to_string(w) + "," + std::to_string(h) +
                             "), open('" + raw + "','rb').read())\n"
                             "open('" + result + "','wb').write(im.resize((" + std::to_string(w / 2) + "," +
                             std::to_string(h / 2) + "), Image.NEAREST).tobytes())\n";
  ASSERT_EQ(z::test::RunCommand({"/usr/bin/python3", "-c", script}), 0);
  std::ifstream f(result, std::ios::binary);
  const std::string pillow((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  // 32 * 20 * 3 = 1920 bytes; the indexing below relies on this size.
  ASSERT_EQ(pillow.size(), static_cast<std::size_t>(w / 2 * h / 2 * 3));
  for (int y = 0; y < h / 2; ++y)
    for (int x = 0; x < w / 2; ++x) {
      const std::size_t i = (static_cast<std::size_t>(y) * (w / 2) + x) * 3;
      EXPECT_EQ(GetPixel(out.dc, x, y),
                RGB(static_cast<BYTE>(pillow[i]), static_cast<BYTE>(pillow[i + 1]), static_cast<BYTE>(pillow[i + 2])))
          << x << "," << y;
    }
}

}  // namespace
