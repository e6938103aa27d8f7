// The renderer: background bands, the picture's place and turn on the
// surface, smoothing choice, surface copies and rectangle mapping.
#include <gtest/gtest.h>

#include "imaging/processing/img_renderer.h"
#include "tests/imaging/processing/processing_test_util.h"

namespace {

// The surface pixel at (x, y), y counted from the top.
std::uint16_t At(const ImgRenderer& r, int x, int y) {
  const ImgSurfaceInfo& s = r.SurfaceInfo();
  const auto* row = static_cast<const std::uint8_t*>(r.SurfacePixels()) +
                    static_cast<std::ptrdiff_t>(s.height - 1 - y) * s.stride;
  return static_cast<std::uint16_t>(row[2 * x] | (row[2 * x + 1] << 8));
}

// A COLORREF holds red in its low byte and blue in the third, the reverse of the order in 565
// pixels.
constexpr COLORREF kBlue = 0x00FF0000;

TEST(ColorTo565, Table) {
  EXPECT_EQ(ColorTo565(0x00FF0000), 0x001F);
  EXPECT_EQ(ColorTo565(0x000000FF), 0xF800);
  EXPECT_EQ(ColorTo565(0x0000FF00), 0x07E0);
  EXPECT_EQ(ColorTo565(0x00FFFFFF), 0xFFFF);
}

// A 100 x 50 white picture.
class Renderer : public testing::Test {
 protected:
  Renderer() : picture_(100, 50, 24) { picture_.Fill(255); }
  TestDib picture_;
  ImgRenderer renderer_;
};

TEST_F(Renderer, FitPaintsBandsAround) {
  ASSERT_TRUE(renderer_.CreateSurface(nullptr, 200, 200));
  renderer_.Draw(picture_.bits(), IMGVIEW_ZOOM_FIT, 0, nullptr, kBlue, nullptr, 0);
  // The picture keeps its own size, although 200 x 200 would allow twice that, and is centred:
  // (200 - 100) / 2 = 50 and (200 - 50) / 2 = 75.
  EXPECT_EQ(renderer_.destination.left, 50);
  EXPECT_EQ(renderer_.destination.top, 75);
  EXPECT_EQ(At(renderer_, 0, 0), 0x001F);
  // The probes lie one pixel outside each edge of the destination, then on its first and last
  // pixel. A band or picture that is off by one therefore shows.
  EXPECT_EQ(At(renderer_, 100, 74), 0x001F);
  EXPECT_EQ(At(renderer_, 49, 100), 0x001F);
  EXPECT_EQ(At(renderer_, 150, 100), 0x001F);
  EXPECT_EQ(At(renderer_, 100, 125), 0x001F);
  EXPECT_EQ(At(renderer_, 50, 75), 0xFFFF);
  EXPECT_EQ(At(renderer_, 149, 124), 0xFFFF);
}

TEST_F(Renderer, ZoomZeroPaintsOnlyTheBackground) {
  ASSERT_TRUE(renderer_.CreateSurface(nullptr, 60, 40));
  // At zoom 0 no pixel of the white picture may appear, so the whole surface is checked for the
  // background green.
  renderer_.Draw(picture_.bits(), 0.0, 0, nullptr, 0x0000FF00, nullptr, 0);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 60; ++x) ASSERT_EQ(At(renderer_, x, y), 0x07E0);
}

TEST_F(Renderer, QuarterTurnPutsTheRightEdgeAtTheTop) {
  // The picture's right column is black.
  for (int y = 0; y < 50; ++y) picture_.Set24(99, y, 0, 0, 0);
  ASSERT_TRUE(renderer_.CreateSurface(nullptr, 200, 200));
  renderer_.Draw(picture_.bits(), 1.0, 90, nullptr, kBlue, nullptr, 0);
  const RECT& d = renderer_.destination;
  // Width and height change places under a quarter turn: 100 x 50 becomes 50 x 100.
  EXPECT_EQ(d.right - d.left, 50);
  EXPECT_EQ(d.bottom - d.top, 100);
  for (int x = d.left; x < d.right; ++x) {
    EXPECT_EQ(At(renderer_, x, d.top), 0) << x;
    // The next line must be white again, which shows that the black column became exactly one
    // line.
    EXPECT_EQ(At(renderer_, x, d.top + 1), 0xFFFF) << x;
  }
}

// One white pixel on black marks the corner. Turns run counter-clockwise, so 90 sends the top-left
// corner to the bottom-left, and -270 gives the same place as 90.
TEST_F(Renderer, EveryTurnPlacesTheTopLeftCorner) {
  picture_.Fill(0);
  picture_.Set24(0, 49, 255, 255, 255);  // top-left, storage order is bottom-up
  struct Case {
    int rotation;
    int x, y;  // offset from the destination's top-left
  } cases[] = {{0, 0, 0}, {90, 0, 99}, {180, 99, 49}, {270, 49, 0}, {-90, 49, 0}, {-270, 0, 99}};
  for (const Case& c : cases) {
    ImgRenderer r;
    ASSERT_TRUE(r.CreateSurface(nullptr, 200, 200));
    r.Draw(picture_.bits(), 1.0, c.rotation, nullptr, 0, nullptr, 0);
    const RECT& d = r.destination;
    for (int y = d.top; y < d.bottom; ++y) {
      for (int x = d.left; x < d.right; ++x) {
        // Compares two truth values: the marked place must be white and every other pixel of the
        // destination must not be.
        ASSERT_EQ(At(r, x, y) == 0xFFFF, x - d.left == c.x && y - d.top == c.y) << c.rotation << " " << x << "," << y;
      }
    }
  }
}

TEST_F(Renderer, SmoothShrinkAverages) {
  // Alternate black and white columns: the box scaler gives grey, the point scaler does not.
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 100; x += 2) picture_.Set24(x, y, 0, 0, 0);
  ImgRenderer smooth;
  ASSERT_TRUE(smooth.CreateSurface(nullptr, 50, 50));
  smooth.Draw(picture_.bits(), 0.5, 0, nullptr, 0, nullptr, IMGVIEW_SMOOTH);
  // Each result covers one black and one white column: 127.5 rounds up to 128. Cutting to 127
  // would give a different 565 value, so the rounding is tested too.
  EXPECT_EQ(At(smooth, 10, 20), Pack565(128, 128, 128));
  ImgRenderer sharp;
  ASSERT_TRUE(sharp.CreateSurface(nullptr, 50, 50));
  sharp.Draw(picture_.bits(), 0.5, 0, nullptr, 0, nullptr, 0);
  // At zoom 0.5 column 10 reads source column 20, and the even columns are black.
  EXPECT_EQ(At(sharp, 10, 20), 0);
  // As wide as the picture: the point scaler draws even when smoothing is asked for.
  ImgRenderer same;
  ASSERT_TRUE(same.CreateSurface(nullptr, 100, 50));
  same.Draw(picture_.bits(), 1.0, 0, nullptr, 0, nullptr, IMGVIEW_SMOOTH);
  EXPECT_EQ(At(same, 0, 0), 0);
  EXPECT_EQ(At(same, 1, 0), 0xFFFF);
}

TEST_F(Renderer, SurfaceToPictureRect) {
  ASSERT_TRUE(renderer_.CreateSurface(nullptr, 200, 200));
  // The fields are set by hand, without Draw, so the mapping is tested alone: (150 - 50) / 0.5 =
  // 200 across and (125 - 75) / 0.5 = 100 down.
  renderer_.destination = {50, 75, 150, 125};
  renderer_.source = {0, 0, 200, 100};
  renderer_.zoom = 0.5;
  RECT r{50, 75, 150, 125};
  renderer_.SurfaceToPictureRect(&r);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.right, 200);
  EXPECT_EQ(r.bottom, 100);
}

TEST_F(Renderer, CopyPixelsNeedsTheSameSize) {
  ImgRenderer a, b, c;
  ASSERT_TRUE(a.CreateSurface(nullptr, 20, 10));
  ASSERT_TRUE(b.CreateSurface(nullptr, 20, 10));
  ASSERT_TRUE(c.CreateSurface(nullptr, 20, 11));
  a.FillRect({0, 0, 20, 10}, kBlue);
  b.CopyPixels(a);
  c.CopyPixels(a);
  EXPECT_EQ(At(b, 19, 9), 0x001F);
  // The surface c is one row taller, so the copy is skipped without an error and its pixel keeps
  // the zero it started with.
  EXPECT_EQ(At(c, 19, 9), 0);
}

TEST_F(Renderer, CopyViewTakesSizeLayoutAndColours) {
  ImgRenderer a;
  ASSERT_TRUE(a.CreateSurface(nullptr, 30, 20));
  ImgAdjustParams inverted{};
  inverted.invert = 1;
  a.ColorAdjust().Rebuild(inverted, false);
  // Drawing first gives the source renderer a zoom and a destination worth copying.
  a.Draw(picture_.bits(), IMGVIEW_ZOOM_FIT, 0, nullptr, 0, nullptr, 0);
  ImgRenderer b;
  // The target has no surface of its own yet; CopyView has to create one of the same size.
  b.CopyView(a);
  EXPECT_EQ(b.SurfaceInfo().width, 30);
  EXPECT_EQ(b.SurfaceInfo().height, 20);
  EXPECT_EQ(b.zoom, a.zoom);
  EXPECT_EQ(b.destination.top, a.destination.top);
  // The inverted table turns level 0 into 255, which tells it from a plain one.
  EXPECT_EQ(b.ColorAdjust().Red()[0], 255);
}

TEST_F(Renderer, SurfaceOverASixteenBitPicture) {
  TestDib target(100, 50, 16);
  target.Fill(0);
  ASSERT_TRUE(renderer_.CreateSurfaceForImage(nullptr, target.bits()));
  renderer_.Draw(picture_.bits(), 1.0, 0, nullptr, 0, nullptr, 0);
  // Read from the target picture itself, with no copy back: the surface uses the picture's own
  // pixels. A 24-bit picture is refused because the surface has 16 bits per pixel.
  EXPECT_EQ(target.Get16(42, 17), 0xFFFF);
  TestDib deep(100, 50, 24);
  EXPECT_FALSE(renderer_.CreateSurfaceForImage(nullptr, deep.bits()));
}

TEST_F(Renderer, RefusedPictureKeepsTheOldContent) {
  TestDib deep(10, 10, 32);
  ASSERT_TRUE(renderer_.CreateSurface(nullptr, 40, 40));
  renderer_.FillRect({0, 0, 40, 40}, 0x0000FF00);
  // At zoom 1 the 10 x 10 picture would lie at 15 to 24 in both directions. The bands around that
  // area are painted even though the 32-bit picture itself is refused.
  renderer_.Draw(deep.bits(), 1.0, 0, nullptr, kBlue, nullptr, 0);
  EXPECT_EQ(At(renderer_, 0, 0), 0x001F);     // a band
  EXPECT_EQ(At(renderer_, 20, 20), 0x07E0);   // the picture area as it was
}

// Without CreateSurface, Draw must return quietly and DrawToDC must report failure.
TEST_F(Renderer, NoSurfaceNoDrawing) {
  renderer_.Draw(picture_.bits(), 1.0, 0, nullptr, kBlue, nullptr, 0);
  EXPECT_EQ(renderer_.SurfacePixels(), nullptr);
  RECT d{0, 0, 10, 10};
  EXPECT_FALSE(renderer_.DrawToDC(nullptr, d, d, picture_.bits(), false));
}

}  // namespace
