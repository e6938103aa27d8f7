// Where a compositor's picture lands in a screen read: clipped to the area,
// rows in either order, turned as the output is, scaled to its place.
#include "platform/display/wayland/picture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using z::display::PixelBuffer;
using z::display::PixelLayout;
using z::display::wayland::Picture;
using z::display::wayland::PlacePicture;
using z::display::wayland::Transform;

// A 3 x 2 buffer whose pixels are 1..6 in reading order.
const std::vector<DWORD> kBuffer = {1, 2, 3, 4, 5, 6};

Picture BufferPicture(Transform transform, bool bottomUp = false) {
  Picture p;
  p.bits = reinterpret_cast<const BYTE*>(kBuffer.data());
  p.stride = 12;
  p.width = 3;
  p.height = 2;
  p.bottomUp = bottomUp;
  p.transform = transform;
  return p;
}

// The area read into 32-bit pixels (0 where nothing was drawn).
std::vector<DWORD> Read(const Picture& picture, const RECT& place, const RECT& area) {
  const int width = area.right - area.left, height = area.bottom - area.top;
  std::vector<DWORD> pixels(static_cast<std::size_t>(width) * height, 0);
  const PixelBuffer out{reinterpret_cast<BYTE*>(pixels.data()), width * 4, width, height, PixelLayout::Bgrx32};
  PlacePicture(picture, place, area, out);
  return pixels;
}

TEST(WaylandPicture, OutputTransformsComeOutUpright) {
  // The compositor turned the upright picture by the output's transform to
  // make the buffer; the read turns it back.
  const struct {
    Transform transform;
    std::vector<DWORD> upright;  // 2 x 3 when the sides swap, else 3 x 2
  } cases[] = {
      {Transform::Normal, {1, 2, 3, 4, 5, 6}},     {Transform::Rotated90, {4, 1, 5, 2, 6, 3}},
      {Transform::Rotated180, {6, 5, 4, 3, 2, 1}}, {Transform::Rotated270, {3, 6, 2, 5, 1, 4}},
      {Transform::Flipped, {3, 2, 1, 6, 5, 4}},    {Transform::Flipped90, {1, 4, 2, 5, 3, 6}},
      {Transform::Flipped180, {4, 5, 6, 1, 2, 3}}, {Transform::Flipped270, {6, 3, 5, 2, 4, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.transform));
    const bool swapped = static_cast<int>(c.transform) % 2 == 1;
    const RECT place = swapped ? RECT{0, 0, 2, 3} : RECT{0, 0, 3, 2};
    EXPECT_EQ(Read(BufferPicture(c.transform), place, place), c.upright);
  }
}

TEST(WaylandPicture, BottomUpRowsAreReadFromTheBottom) {
  EXPECT_EQ(Read(BufferPicture(Transform::Normal, true), {0, 0, 3, 2}, {0, 0, 3, 2}),
            (std::vector<DWORD>{4, 5, 6, 1, 2, 3}));
}

TEST(WaylandPicture, OnlyThePartInsideTheAreaIsDrawnAndTheRestIsLeft) {
  // Placed at (1, 1) on the desktop, read through the area (2, 0)-(5, 2).
  EXPECT_EQ(Read(BufferPicture(Transform::Normal), {1, 1, 4, 3}, {2, 0, 5, 2}), (std::vector<DWORD>{0, 0, 0, 2, 3, 0}));
  EXPECT_EQ(Read(BufferPicture(Transform::Normal), {10, 10, 13, 12}, {0, 0, 2, 2}), (std::vector<DWORD>(4, 0)));
}

TEST(WaylandPicture, FinerPixelsAreScaledToThePlace) {
  // A 6 x 4 buffer of a scale-2 output shown on a 3 x 2 place: each place
  // pixel takes the nearest buffer pixel to its centre.
  std::vector<DWORD> fine(24);
  for (int i = 0; i < 24; ++i) fine[i] = static_cast<DWORD>(i);
  Picture p;
  p.bits = reinterpret_cast<const BYTE*>(fine.data());
  p.stride = 24;
  p.width = 6;
  p.height = 4;
  EXPECT_EQ(Read(p, {0, 0, 3, 2}, {0, 0, 3, 2}), (std::vector<DWORD>{7, 9, 11, 19, 21, 23}));
}

TEST(WaylandPicture, TwentyFourBitAreasGetBlueGreenRedBytes) {
  const std::vector<DWORD> one = {0x112233};
  Picture p;
  p.bits = reinterpret_cast<const BYTE*>(one.data());
  p.stride = 4;
  p.width = 1;
  p.height = 1;
  BYTE out[3] = {};
  PlacePicture(p, {0, 0, 1, 1}, {0, 0, 1, 1}, {out, 3, 1, 1, PixelLayout::Bgr24});
  EXPECT_EQ(out[0], 0x33);
  EXPECT_EQ(out[1], 0x22);
  EXPECT_EQ(out[2], 0x11);
}

}  // namespace
