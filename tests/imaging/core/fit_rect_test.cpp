/*
 * Runs FitRect over a table of boxes and source rectangles. The call shrinks the box to the fitted
 * size and, when cropping is asked for, may cut the rectangle to a centred square.
 */
#include "imaging/core/base/fit_rect.h"

#include <gtest/gtest.h>

namespace {

struct Case {
  SIZE box;
  RECT rect;
  BYTE crop;
  SIZE fitted;
  RECT cropped;
};

// Worked cases: 300 x 1000 in 160 x 120 is limited by its height, so the width is 300 * 120 / 1000
// = 36. Cropping 400 x 300 takes 50 from the left and the right. 80 * 100 / 300 = 26.7 is rounded
// to 27.
TEST(FitRect, FitsWithoutEnlargingAndCropsNearSquares) {
  const Case cases[] = {
      {{100, 100}, {0, 0, 400, 300}, 0, {100, 75}, {0, 0, 400, 300}},
      {{100, 100}, {0, 0, 400, 300}, 1, {100, 100}, {50, 0, 350, 300}},
      {{100, 100}, {0, 0, 400, 200}, 1, {100, 50}, {0, 0, 400, 200}},   // 100 % excess: no crop
      {{640, 480}, {0, 0, 320, 240}, 0, {320, 240}, {0, 0, 320, 240}},  // never enlarged
      {{160, 120}, {0, 0, 300, 1000}, 0, {36, 120}, {0, 0, 300, 1000}},
      {{120, 160}, {0, 0, 300, 1000}, 0, {48, 160}, {0, 0, 300, 1000}},
      {{100, 100}, {0, 0, 300, 400}, 1, {100, 100}, {0, 50, 300, 350}},  // portrait crop
      {{100, 100}, {0, 0, 300, 80}, 1, {100, 27}, {0, 0, 300, 80}},      // landscape too short to crop
      {{100, 90}, {0, 0, 400, 300}, 1, {100, 75}, {0, 0, 400, 300}},     // crop only in a square box
      {{50, 50}, {0, 0, 0, 10}, 0, {0, 0}, {0, 0, 0, 10}},               // empty side
  };
  for (const Case& c : cases) {
    // FitRect rewrites both arguments, so it works on copies and the messages can show the input.
    SIZE box = c.box;
    RECT rect = c.rect;
    FitRect(&box, &rect, c.crop);
    EXPECT_EQ(box.cx, c.fitted.cx) << c.rect.right << "x" << c.rect.bottom << " in " << c.box.cx << "x" << c.box.cy;
    EXPECT_EQ(box.cy, c.fitted.cy) << c.rect.right << "x" << c.rect.bottom << " in " << c.box.cx << "x" << c.box.cy;
    EXPECT_EQ(rect.left, c.cropped.left);
    EXPECT_EQ(rect.top, c.cropped.top);
    EXPECT_EQ(rect.right, c.cropped.right);
    EXPECT_EQ(rect.bottom, c.cropped.bottom);
  }
}

}  // namespace
