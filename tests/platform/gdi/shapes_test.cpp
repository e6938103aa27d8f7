// Rectangles, lines, mix modes, the focus frame and system colours.
#include <gtest/gtest.h>

#include "platform/display/driver.h"
#include "tests/platform/gdi/dib_fixture.h"

namespace {

using z::test::Dib;
using z::test::DibShape;

// Fills a colour table for 4 and 8 bits only; the other depths leave the list as DibShape has it.
// The fields go in as blue, green, red, so entry 1 is RGB(29, 13, 7). Larger products wrap at 256:
// entry 255 has blue 1785 mod 256 = 249.
DibShape Shape(int bits, int w = 12, int h = 10) {
  DibShape s;
  s.width = w;
  s.height = h;
  s.bits = bits;
  if (bits == 4 || bits == 8) {
    for (int i = 0; i < (1 << bits); ++i) s.colors.push_back({BYTE(i * 7), BYTE(i * 13), BYTE(i * 29), 0});
  }
  return s;
}

// Varies the colour from pixel to pixel, so that a frame drawn or restored one pixel off changes
// the bytes. The products stay below 256 on the default 12 by 10 surface.
void PaintPattern(Dib& d) {
  for (int y = 0; y < d.height; ++y)
    for (int x = 0; x < d.width; ++x) SetPixel(d.dc, x, y, RGB(x * 20, y * 25, (x * y) & 0xFF));
}

class ShapesTest : public testing::Test {
 protected:
  void SetUp() override { z::display::ForceHeadless(); }
};

// The frame is drawn by XOR, so a second draw must undo the first bit for bit, also where pixels
// are palette indices or share a byte.
TEST_F(ShapesTest, FocusRectDrawnTwiceRestoresEveryDepth) {
  // In order: inside the surface, the whole surface, one column, one row, partly off the top left
  // corner, and empty.
  const RECT rects[] = {{1, 1, 11, 9}, {0, 0, 12, 10}, {3, 4, 4, 9}, {2, 5, 10, 6}, {-3, -3, 5, 5}, {6, 6, 6, 9}};
  for (int bits : {1, 4, 8, 16, 24, 32}) {
    Dib d(Shape(bits));
    PaintPattern(d);
    const std::vector<BYTE> before = d.Bytes();
    for (const RECT& r : rects) {
      ASSERT_TRUE(DrawFocusRect(d.dc, &r));
      // The empty rectangle succeeds but draws nothing, so a change is expected just for the
      // others.
      if (r.right > r.left) {
        EXPECT_NE(d.Bytes(), before) << bits;
      }
      ASSERT_TRUE(DrawFocusRect(d.dc, &r));
      EXPECT_EQ(d.Bytes(), before) << bits << " bits, rect " << r.left << "," << r.top;
    }
  }
}

TEST_F(ShapesTest, FocusRectIsDottedOnTheOutlineOnly) {
  Dib d(Shape(24));
  d.Fill(RGB(0, 0, 0));
  const RECT r{2, 2, 8, 6};
  DrawFocusRect(d.dc, &r);
  for (int y = 0; y < d.height; ++y)
    for (int x = 0; x < d.width; ++x) {
      // Right and bottom are exclusive, so the outline ends at column 7 and row 5.
      const bool outline = (x >= 2 && x < 8 && (y == 2 || y == 5)) || (y >= 2 && y < 6 && (x == 2 || x == 7));
      // Dots fall where x + y is even: (2, 2) is set and (3, 2) is not. XOR on black makes them
      // white.
      const bool dot = outline && (x + y) % 2 == 0;
      EXPECT_EQ(GetPixel(d.dc, x, y), dot ? RGB(255, 255, 255) : RGB(0, 0, 0)) << x << "," << y;
    }
}

TEST_F(ShapesTest, RectangleWithPenAndBrushAndInvertingMixMode) {
  Dib d(Shape(24));
  d.Fill(RGB(255, 255, 255));
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  HGDIOBJ oldBrush = SelectObject(d.dc, blue);
  HGDIOBJ oldPen = SelectObject(d.dc, red);
  // Covers columns 1 to 5 and rows 1 to 4, with the pen on the border and the brush inside.
  ASSERT_TRUE(Rectangle(d.dc, 1, 1, 6, 5));
  EXPECT_EQ(GetPixel(d.dc, 1, 1), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(d.dc, 5, 4), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(d.dc, 3, 2), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(d.dc, 6, 5), RGB(255, 255, 255));  // right and bottom are exclusive
  // SelectObject returns the object it replaces, which shows that the brush was still selected.
  EXPECT_EQ(SelectObject(d.dc, oldBrush), blue);
  EXPECT_EQ(SelectObject(d.dc, oldPen), red);

  // The tracker's frame: R2_NOT, black pen, null brush; twice restores.
  PaintPattern(d);
  const std::vector<BYTE> before = d.Bytes();
  // SetROP2 returns the mode before the call, so this also checks the default.
  EXPECT_EQ(SetROP2(d.dc, R2_NOT), R2_COPYPEN);
  SelectObject(d.dc, GetStockObject(BLACK_PEN));
  SelectObject(d.dc, GetStockObject(NULL_BRUSH));
  ASSERT_TRUE(Rectangle(d.dc, 2, 2, 9, 8));
  // Read between the two draws, as the second one puts the old colour back.
  const COLORREF inverted = GetPixel(d.dc, 2, 2);
  Rectangle(d.dc, 2, 2, 9, 8);
  EXPECT_EQ(d.Bytes(), before);
  EXPECT_NE(inverted, GetPixel(d.dc, 2, 2));
  EXPECT_EQ(SetROP2(d.dc, R2_COPYPEN), R2_NOT);
  DeleteObject(blue);
  DeleteObject(red);
}

TEST_F(ShapesTest, MixModesOnLines) {
  struct Case {
    int mode;
    COLORREF expected;  // pen green over destination RGB(255, 0, 255)
  };
  // Pen and destination are exact complements, so XOR and OR give white and AND gives black.
  // Inverting the destination gives the pen's own green, which is why R2_NOT and R2_COPYPEN expect
  // the same colour.
  const Case cases[] = {{R2_COPYPEN, RGB(0, 255, 0)},   {R2_NOT, RGB(0, 255, 0)},    {R2_XORPEN, RGB(255, 255, 255)},
                        {R2_NOP, RGB(255, 0, 255)},     {R2_BLACK, RGB(0, 0, 0)},    {R2_WHITE, RGB(255, 255, 255)},
                        {R2_MASKPEN, RGB(0, 0, 0)},     {R2_MERGEPEN, RGB(255, 255, 255)}};
  for (const Case& c : cases) {
    Dib d(Shape(32));
    d.Fill(RGB(255, 0, 255));
    HPEN green = CreatePen(PS_SOLID, 1, RGB(0, 255, 0));
    HGDIOBJ old = SelectObject(d.dc, green);
    SetROP2(d.dc, c.mode);
    MoveToEx(d.dc, 1, 3, nullptr);
    ASSERT_TRUE(LineTo(d.dc, 7, 3));
    EXPECT_EQ(GetPixel(d.dc, 1, 3), c.expected) << c.mode;
    EXPECT_EQ(GetPixel(d.dc, 6, 3), c.expected) << c.mode;
    EXPECT_EQ(GetPixel(d.dc, 7, 3), RGB(255, 0, 255)) << "the end point is not drawn";
    SelectObject(d.dc, old);
    DeleteObject(green);
  }
}

TEST_F(ShapesTest, DiagonalLineAndCurrentPosition) {
  Dib d(Shape(8));
  d.Fill(RGB(29, 13, 7));  // entry 1; the black pen draws entry 0
  POINT previous{};
  MoveToEx(d.dc, 0, 0, nullptr);
  LineTo(d.dc, 4, 4);
  // LineTo moves the current position to its end point although it does not paint it; MoveToEx
  // reports that position.
  MoveToEx(d.dc, 9, 9, &previous);
  EXPECT_EQ(previous.x, 4);
  EXPECT_EQ(previous.y, 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(GetPixel(d.dc, i, i), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(d.dc, 4, 4), RGB(29, 13, 7));
  EXPECT_EQ(GetPixel(d.dc, 1, 0), RGB(29, 13, 7));
}

TEST_F(ShapesTest, FillRectTakesSystemColourIndicesAndClips) {
  Dib d(Shape(24));
  d.Fill(RGB(0, 0, 0));
  // Reaches past the surface on all sides, so the fills also have to cut it to size.
  const RECT all{-5, -5, 50, 50};
  // A system colour can stand in for a brush as its index plus 1; the added 1 keeps index 0 apart
  // from a null handle.
  ASSERT_TRUE(FillRect(d.dc, &all, reinterpret_cast<HBRUSH>(static_cast<UINT_PTR>(COLOR_WINDOWFRAME + 1 + 0))));
  EXPECT_EQ(GetPixel(d.dc, 0, 0), GetSysColor(COLOR_WINDOWFRAME));
  ASSERT_TRUE(FillRect(d.dc, &all, GetSysColorBrush(COLOR_STATIC)));
  EXPECT_EQ(GetPixel(d.dc, 11, 9), GetSysColor(COLOR_STATIC));
  // Leaves columns and rows 2 and 3 open. Reading a pixel is clipped too, so (4, 4) gives
  // CLR_INVALID and not its colour.
  IntersectClipRect(d.dc, 2, 2, 4, 4);
  ASSERT_TRUE(FillRect(d.dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))));
  EXPECT_EQ(GetPixel(d.dc, 2, 2), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(d.dc, 4, 4), CLR_INVALID);  // outside the clip
  RECT box{};
  EXPECT_EQ(GetClipBox(d.dc, &box), SIMPLEREGION);
  EXPECT_EQ(box.left, 2);
  EXPECT_EQ(box.right, 4);
}

TEST_F(ShapesTest, SystemColoursAndBrushes) {
  EXPECT_EQ(GetSysColor(COLOR_WINDOWFRAME), RGB(0, 0, 0));
  EXPECT_EQ(GetSysColor(COLOR_STATIC), RGB(255, 255, 255));
  EXPECT_EQ(GetSysColor(99), 0u);
  EXPECT_EQ(GetSysColorBrush(99), nullptr);
  HBRUSH frame = GetSysColorBrush(COLOR_WINDOWFRAME);
  EXPECT_EQ(frame, GetSysColorBrush(COLOR_WINDOWFRAME));
  EXPECT_TRUE(DeleteObject(frame));  // shared: "deleted" without harm
  LOGBRUSH lb{};
  // The brush still answers after DeleteObject returned TRUE: callers may delete a system brush,
  // but the shared handle stays usable for the rest.
  ASSERT_EQ(GetObjectW(frame, sizeof lb, &lb), static_cast<int>(sizeof lb));
  EXPECT_EQ(lb.lbColor, RGB(0, 0, 0));
}

TEST_F(ShapesTest, SaveAndRestoreState) {
  Dib d(Shape(24));
  const int level = SaveDC(d.dc);
  SetTextColor(d.dc, RGB(1, 2, 3));
  SetROP2(d.dc, R2_XORPEN);
  SetViewportOrgEx(d.dc, 5, 5, nullptr);
  // Restoring brings back text colour, mix mode and origin together and takes the saved level off
  // the stack.
  ASSERT_TRUE(RestoreDC(d.dc, level));
  EXPECT_EQ(GetTextColor(d.dc), RGB(0, 0, 0));
  EXPECT_EQ(GetROP2(d.dc), R2_COPYPEN);
  POINT org{};
  GetViewportOrgEx(d.dc, &org);
  EXPECT_EQ(org.x, 0);
  // -1 means the latest saved state, and none is left after the restore above.
  EXPECT_FALSE(RestoreDC(d.dc, -1));
}

}  // namespace
