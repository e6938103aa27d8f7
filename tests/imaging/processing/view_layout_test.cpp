// View layout: zoom modes, automatic rotation, scroll clamping, the anchor
// and the two rectangles, on the cases worked out by hand.
#include <gtest/gtest.h>

#include "imaging/processing/img_view_layout.h"

namespace {

ImgViewLayout View(int width, int height) {
  ImgViewLayout v;
  v.clientRect = {0, 0, width, height};
  return v;
}

// The right edge is called rr because r is already the rectangle under test.
void ExpectRect(const RECT& r, int l, int t, int rr, int b) {
  EXPECT_EQ(r.left, l);
  EXPECT_EQ(r.top, t);
  EXPECT_EQ(r.right, rr);
  EXPECT_EQ(r.bottom, b);
}

TEST(NormalizeAngle, Table) {
  // Not every result lands between 0 and 359. -1 passes through untouched, and -450 gains a single
  // full turn and stays at -90, while -90 becomes 270.
  const std::pair<int, int> cases[] = {{-90, 270}, {-1, -1}, {0, 0},     {359, 359}, {360, 0},   {-360, 0},
                                       {450, 90},  {-450, -90}, {720, 0}, {-359, 1},  {-2, 358}};
  for (auto [in, out] : cases) EXPECT_EQ(NormalizeAngle(in), out) << in;
}

TEST(RotatedOrigin, Table) {
  const RECT r{10, 20, 30, 60};
  struct Case {
    // The rectangle spans x 10 to 30 and y 20 to 60 in a 100 by 100 area. At 90 the new corner is
    // (top, 100 - right) = (20, 70), at 180 it is (100 - 30, 100 - 60) = (70, 40), and at 270 it
    // is (100 - bottom, left) = (40, 10). Negative angles match their positive partners, and 45
    // leaves the corner where it was.
    int angle, x, y;
  } cases[] = {{0, 10, 20}, {90, 20, 70}, {-270, 20, 70}, {180, 70, 40}, {-180, 70, 40},
               {270, 40, 10}, {-90, 40, 10}, {45, 10, 20}};
  for (const Case& c : cases) {
    const POINT p = RotatedOrigin(r, 100, 100, c.angle);
    EXPECT_EQ(p.x, c.x) << c.angle;
    EXPECT_EQ(p.y, c.y) << c.angle;
  }
}

TEST(ViewLayout, FitNeverEnlarges) {
  ImgViewLayout v = View(200, 200);
  // The view has room for a factor of 2, but fit stops at 1.0. The spare space is split evenly:
  // (200 - 100) / 2 = 50 and (200 - 50) / 2 = 75.
  v.ComputeLayout(100, 50, IMGVIEW_ZOOM_FIT, 0, nullptr, nullptr, 0);
  EXPECT_EQ(v.zoom, 1.0);
  ExpectRect(v.destination, 50, 75, 150, 125);
  ExpectRect(v.source, 0, 0, 100, 50);
}

TEST(ViewLayout, FitShrinks) {
  ImgViewLayout v = View(50, 50);
  v.ComputeLayout(100, 50, IMGVIEW_ZOOM_FIT, 0, nullptr, nullptr, 0);
  EXPECT_EQ(v.zoom, 0.5);
  // At 0.5 the picture is 50 by 25, which leaves a margin of 12.5 above it. Both edges round up,
  // to 13 and 38, so the height stays 25.
  ExpectRect(v.destination, 0, 13, 50, 38);
}

TEST(ViewLayout, FillScrollsHorizontally) {
  ImgViewLayout v = View(50, 50);
  // Fill takes the larger of 50/100 and 50/50, so the height fits exactly and the width overflows
  // by 50, half of it on each side.
  v.ComputeLayout(100, 50, IMGVIEW_ZOOM_FILL, 0, nullptr, nullptr, 0);
  EXPECT_EQ(v.zoom, 1.0);
  EXPECT_EQ(v.scroll.x, -25);  // centred: the middle of the picture in the middle of the view
  ExpectRect(v.destination, 0, 0, 50, 50);
  ExpectRect(v.source, 25, 0, 75, 50);
}

TEST(ViewLayout, AutoRotation) {
  ImgViewLayout v = View(240, 180);
  // An upright picture in a wide view is turned when a flag permits it. With both flags set, 90
  // wins over 270.
  v.ComputeLayout(100, 200, 1.0, 0, nullptr, nullptr, IMGVIEW_AUTO_ROTATE_270);
  EXPECT_EQ(v.rotation, 270);
  ImgViewLayout both = View(240, 180);
  both.ComputeLayout(100, 200, 1.0, 0, nullptr, nullptr, IMGVIEW_AUTO_ROTATE_90 | IMGVIEW_AUTO_ROTATE_270);
  EXPECT_EQ(both.rotation, 90);
  ImgViewLayout square = View(240, 180);
  // A square picture gains nothing from a turn, and the requested 180 is not kept either: the
  // rotation ends at 0.
  square.ComputeLayout(100, 100, 1.0, 180, nullptr, nullptr, IMGVIEW_AUTO_ROTATE_90);
  EXPECT_EQ(square.rotation, 0);
}

TEST(ViewLayout, TurnFurtherAndMinusOne) {
  ImgViewLayout v = View(100, 100);
  // One quarter turn beyond 270 is 360, which is stored as 0.
  v.ComputeLayout(10, 10, 1.0, 270, nullptr, nullptr, IMGVIEW_TURN_FURTHER);
  EXPECT_EQ(v.rotation, 0);
  // -1 leaves the rotation at 0 and is not stored as an angle, although NormalizeAngle hands it
  // through.
  v.ComputeLayout(10, 10, 1.0, -1, nullptr, nullptr, 0);
  EXPECT_EQ(v.rotation, 0);
}

TEST(ViewLayout, CentredViewKeepsTheMarker) {
  ImgViewLayout v = View(100, 100);
  POINT centre = CENTER_MARKER;
  // Centring gives (100 - 400) / 2 = -150 and (100 - 300) / 2 = -100. The anchor keeps the marker
  // itself and not a picture point, unlike after an explicit position.
  v.ComputeLayout(400, 300, 1.0, 0, &centre, nullptr, 0);
  EXPECT_EQ(v.centred, 1);
  EXPECT_EQ(v.scroll.x, -150);
  EXPECT_EQ(v.scroll.y, -100);
  ExpectRect(v.source, 150, 100, 250, 200);
  EXPECT_EQ(v.anchor.x, CENTER_MARKER.x);
  EXPECT_EQ(v.anchor.y, CENTER_MARKER.y);
}

struct ScrollCase {
  int pictureWidth;
  POINT requested;
  POINT expected;
};

TEST(ViewLayout, ExplicitPositionsAreClamped) {
  // With a view 100 wide, the scroll must lie between 100 - width and 0. So 10 is pulled back to
  // 0, -500 fits a width of 700 (limit -600), and a width of 200 stops it at -100.
  const ScrollCase cases[] = {{400, {10, 10}, {0, 0}}, {700, {-500, 0}, {-500, 0}}, {200, {-500, 0}, {-100, 0}}};
  for (const ScrollCase& c : cases) {
    ImgViewLayout v = View(100, 100);
    POINT p = c.requested;
    v.ComputeLayout(c.pictureWidth, 300, 1.0, 0, &p, nullptr, 0);
    EXPECT_EQ(v.centred, 0);
    EXPECT_EQ(v.scroll.x, c.expected.x) << c.pictureWidth;
    EXPECT_EQ(v.scroll.y, c.expected.y) << c.pictureWidth;
  }
}

TEST(ViewLayout, AnchorKeepsTheViewCentreWhenZooming) {
  ImgViewLayout v = View(100, 100);
  POINT p{-200, -100};
  v.ComputeLayout(400, 300, 1.0, 0, &p, nullptr, 0);
  ExpectRect(v.source, 200, 100, 300, 200);
  EXPECT_EQ(v.anchor.x, 250);
  EXPECT_EQ(v.anchor.y, 150);
  // With no position given, this call relies on the anchor left by the one before. At zoom 2 the
  // view covers 50 by 50 picture pixels, so 25 on each side of (250, 150) gives 225 to 275 and 125
  // to 175.
  v.ComputeLayout(400, 300, 2.0, 0, nullptr, nullptr, 0);
  ExpectRect(v.source, 225, 125, 275, 175);
}

TEST(ViewLayout, ZoomZeroShowsNothing) {
  ImgViewLayout v = View(100, 80);
  v.ComputeLayout(400, 300, 0.0, 0, nullptr, nullptr, 0);
  // A picture of no size is still centred, so the scroll is half the view: 50 and 40.
  EXPECT_EQ(v.scroll.x, 50);
  EXPECT_EQ(v.scroll.y, 40);
  EXPECT_EQ(v.destination.right - v.destination.left, 0);
}

TEST(ViewLayout, QuarterTurnSwapsTheVisibleSize) {
  ImgViewLayout v = View(200, 200);
  // After the turn the picture counts as 50 by 100, and both rectangles are given in that turned
  // frame.
  v.ComputeLayout(100, 50, 1.0, 90, nullptr, nullptr, 0);
  ExpectRect(v.destination, 75, 50, 125, 150);
  ExpectRect(v.source, 0, 0, 50, 100);
}

// Mended: a visible rectangle reaching left of or above the picture made
// source rectangles that started before the pixels.
TEST(ViewLayout, VisibleRectangleIsHeldInsideThePicture) {
  ImgViewLayout v = View(200, 200);
  const RECT visible{-30, -20, 60, 40};
  v.ComputeLayout(100, 50, 1.0, 0, nullptr, &visible, 0);
  ExpectRect(v.source, 0, 0, 60, 40);
  // This rectangle starts at 150, beyond the picture's width of 100. Nothing of it overlaps, and
  // the whole picture is shown instead of an empty source.
  const RECT beyond{150, 0, 300, 50};
  v.ComputeLayout(100, 50, 1.0, 0, nullptr, &beyond, 0);
  ExpectRect(v.source, 0, 0, 100, 50);
}

TEST(ViewLayout, ClampScrollPosition) {
  ImgViewLayout v = View(100, 100);
  v.ComputeLayout(400, 300, 1.0, 0, nullptr, nullptr, 0);
  POINT p{-1000, 5};
  // The limits come from the layout computed just before: x stops at 100 - 400 = -300, and a
  // positive y goes back to 0.
  v.ClampScrollPosition(&p, nullptr, 400, 300);
  EXPECT_EQ(p.x, -300);
  EXPECT_EQ(p.y, 0);
}

}  // namespace
