// Block transfers between every pair of depths with every raster operation,
// against pixels worked out by hand.
#include <gtest/gtest.h>

#include <string>

#include "platform/display/driver.h"
#include "tests/platform/gdi/dib_fixture.h"

namespace {

using z::test::Dib;
using z::test::DibShape;

constexpr COLORREF kBlack = RGB(0, 0, 0), kWhite = RGB(255, 255, 255), kRed = RGB(255, 0, 0),
                   kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255), kYellow = RGB(255, 255, 0),
                   kMagenta = RGB(255, 0, 255), kCyan = RGB(0, 255, 255);

// Tables of the eight corners of the colour cube, index = R * 4 + G * 2 + B,
// repeated: bitwise operations on indices then match those on colours.
std::vector<RGBQUAD> CubeTable(int bits) {
  std::vector<RGBQUAD> t;
  for (int i = 0; i < (1 << bits); ++i) {
    // RGBQUAD begins with blue, so bit 0 is blue, bit 1 green and bit 2 red. Index 5 is magenta
    // and index 3 cyan; 5 XOR 3 = 6 is yellow, just as with the colours. In the larger tables
    // index 13 is magenta again, so the upper bits may come out either way.
    t.push_back({static_cast<BYTE>(i & 1 ? 255 : 0), static_cast<BYTE>(i & 2 ? 255 : 0),
                 static_cast<BYTE>(i & 4 ? 255 : 0), 0});
  }
  return t;
}

struct Format {
  const char* name;
  DibShape shape;
};

// Six by four leaves untouched pixels on all sides of the 3 by 2 block that the main test copies
// to (1, 1).
DibShape Shape(int bits, std::vector<RGBQUAD> colors = {}, std::vector<DWORD> masks = {}) {
  DibShape s;
  s.width = 6;
  s.height = 4;
  s.bits = bits;
  s.colors = std::move(colors);
  s.masks = std::move(masks);
  return s;
}

// Sources: magenta must be representable (index 1 of a two-entry table for 1 bit).
std::vector<Format> Sources() {
  return {{"1", Shape(1, {{0, 0, 0, 0}, {255, 0, 255, 0}})},
          {"2", Shape(2, {{0, 0, 0, 0}, {255, 0, 255, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}})},
          {"4", Shape(4, CubeTable(4))},
          {"8", Shape(8, CubeTable(8))},
          {"16-555", Shape(16)},
          {"16-565", Shape(16, {}, {0xF800, 0x07E0, 0x001F})},
          {"24", Shape(24)},
          {"32", Shape(32)},
          {"32-fields", Shape(32, {}, {0x00FF0000, 0x0000FF00, 0x000000FF})}};
}

// The expected results together use all eight corner colours, more than a 1-bit or 2-bit table can
// hold, so those depths serve as sources only.
std::vector<Format> Destinations() {
  return {{"4", Shape(4, CubeTable(4))},       {"8", Shape(8, CubeTable(8))},
          {"16-555", Shape(16)},               {"16-565", Shape(16, {}, {0xF800, 0x07E0, 0x001F})},
          {"24", Shape(24)},                   {"32", Shape(32)}};
}

// As red-green-blue bits the source is 101, the destination 011 and the brush 110. SRCERASE is
// source AND NOT destination: 101 AND 100 = 100, red. MERGEPAINT is NOT source OR destination: 010
// OR 011 = 011, cyan. A new row can be worked out the same way.
struct RopCase {
  const char* name;
  DWORD rop;
  COLORREF expected;  // source magenta, destination cyan, brush yellow
};

const RopCase kRops[] = {
    {"SRCCOPY", SRCCOPY, kMagenta},       {"SRCPAINT", SRCPAINT, kWhite},   {"SRCAND", SRCAND, kBlue},
    {"SRCINVERT", SRCINVERT, kYellow},    {"NOTSRCCOPY", NOTSRCCOPY, kGreen}, {"DSTINVERT", DSTINVERT, kRed},
    {"PATCOPY", PATCOPY, kYellow},        {"PATINVERT", PATINVERT, kMagenta}, {"BLACKNESS", BLACKNESS, kBlack},
    {"WHITENESS", WHITENESS, kWhite},     {"SRCERASE", SRCERASE, kRed},     {"MERGECOPY", MERGECOPY, kRed},
    {"MERGEPAINT", MERGEPAINT, kCyan},
};

class BlitTest : public testing::Test {
 protected:
  void SetUp() override { z::display::ForceHeadless(); }
};

TEST_F(BlitTest, EveryDepthPairAndRasterOperation) {
  HBRUSH yellow = CreateSolidBrush(kYellow);
  for (const Format& from : Sources()) {
    for (const Format& to : Destinations()) {
      for (const RopCase& op : kRops) {
        // Fresh bitmaps for each operation, so that a result cannot depend on what the previous
        // one left behind.
        Dib src(from.shape), dst(to.shape);
        src.Fill(kMagenta);
        dst.Fill(kCyan);
        HGDIOBJ old = SelectObject(dst.dc, yellow);
        ASSERT_TRUE(BitBlt(dst.dc, 1, 1, 3, 2, src.dc, 0, 0, op.rop));
        // Takes the shared brush out again before dst goes away, which leaves it free for the next
        // pair and for the final DeleteObject.
        SelectObject(dst.dc, old);
        for (int y = 0; y < dst.height; ++y) {
          for (int x = 0; x < dst.width; ++x) {
            // Columns 1 to 3 and rows 1 to 2 are the target. The other pixels must still be cyan,
            // which catches a transfer that writes too far.
            const bool inside = x >= 1 && x < 4 && y >= 1 && y < 3;
            ASSERT_EQ(GetPixel(dst.dc, x, y), inside ? op.expected : kCyan)
                << from.name << " -> " << to.name << " " << op.name << " at " << x << "," << y;
          }
        }
      }
    }
  }
  DeleteObject(yellow);
}

// One-bit rows at offsets that are not byte aligned: bits are combined in place.
TEST_F(BlitTest, MonochromeBitsAtUnalignedOffsets) {
  DibShape shape;
  shape.width = 16;
  shape.height = -1;
  shape.bits = 1;
  shape.colors = {{0, 0, 0, 0}, {255, 255, 255, 0}};
  // The five pixels straddle a byte boundary: two end up in the low bits of byte 0 and three in
  // the high bits of byte 1. For SRCINVERT, source 01100 XOR destination 10101 gives 11001, hence
  // 10101011 and 00101010. The bits around them must keep their old values.
  struct Case {
    DWORD rop;
    BYTE expected[2];
  };
  // Source 11001100 00110011, destination 10101010 10101010; 5 pixels from
  // source x 3 land at destination x 6.
  const Case cases[] = {
      {SRCCOPY, {0b10101001, 0b10001010}},  // source bits 3..7 = 0,1,1,0,0
      {SRCAND, {0b10101000, 0b10001010}},
      {SRCPAINT, {0b10101011, 0b10101010}},
      {SRCINVERT, {0b10101011, 0b00101010}},
      {DSTINVERT, {0b10101001, 0b01001010}},
      {NOTSRCCOPY, {0b10101010, 0b01101010}},
  };
  for (const Case& c : cases) {
    Dib src(shape), dst(shape);
    // Bytes are written and read directly, not through SetPixel, so the test sees the packing
    // itself; the leftmost pixel is the highest bit.
    auto* s = static_cast<BYTE*>(src.bits);
    auto* d = static_cast<BYTE*>(dst.bits);
    s[0] = 0b11001100, s[1] = 0b00110011;
    d[0] = 0b10101010, d[1] = 0b10101010;
    ASSERT_TRUE(BitBlt(dst.dc, 6, 0, 5, 1, src.dc, 3, 0, c.rop));
    EXPECT_EQ(d[0], c.expected[0]) << std::hex << c.rop;
    EXPECT_EQ(d[1], c.expected[1]) << std::hex << c.rop;
  }
}

TEST_F(BlitTest, SourceCopyIsExactBytesAndClipsToBothBitmaps) {
  DibShape small;
  small.width = 5;
  small.height = 5;
  small.bits = 24;
  DibShape big = small;
  big.width = 7;
  big.height = 3;
  Dib src(small), dst(big);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 5; ++x) SetPixel(src.dc, x, y, RGB(x * 40, y * 40, 7));
  // Black marks the pixels that no source pixel reaches. The blue value of 7 in the source keeps
  // its pixel at (0, 0) distinct from it.
  dst.Fill(kBlack);
  // Starts left of and above the destination and reaches past the source.
  ASSERT_TRUE(BitBlt(dst.dc, -1, -1, 9, 9, src.dc, 2, 1, SRCCOPY));
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 7; ++x) {
      const int sx = x + 3, sy = y + 2;  // destination (x, y) came from source (x + 3, y + 2)
      // The source ends at x 4, so just destination columns 0 and 1 are filled: (0, 0) takes
      // source (3, 2), RGB(120, 80, 7). Clipping the left and top edges has to move the source
      // start by the same amount.
      const COLORREF want = (sx < 5 && sy < 5) ? RGB(sx * 40, sy * 40, 7) : kBlack;
      EXPECT_EQ(GetPixel(dst.dc, x, y), want) << x << "," << y;
    }
  }
}

TEST_F(BlitTest, OverlappingCopyWithinOneBitmapScrolls) {
  DibShape shape;
  shape.width = 4;
  shape.height = 6;
  shape.bits = 32;
  Dib dib(shape);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 4; ++x) SetPixel(dib.dc, x, y, RGB(y * 10, x * 10, 0));
  // Rows 2 and 3 are read as well as written. Copying from the top down would overwrite them
  // before they had served rows 4 and 5, so the result must be as if the source had been read
  // first.
  ASSERT_TRUE(BitBlt(dib.dc, 0, 2, 4, 4, dib.dc, 0, 0, SRCCOPY));  // down by two rows
  for (int y = 2; y < 6; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(GetPixel(dib.dc, x, y), RGB((y - 2) * 10, x * 10, 0));
  // The opposite direction needs the opposite order: rows 2 and 3 must reach rows 0 and 1 before
  // they are replaced by rows 4 and 5.
  ASSERT_TRUE(BitBlt(dib.dc, 0, 0, 4, 4, dib.dc, 0, 2, SRCCOPY));  // and back up
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(GetPixel(dib.dc, x, y), RGB(y * 10, x * 10, 0));
}

// A monochrome bitmap (not a DIB section) takes the destination's text
// colour for 0 and background colour for 1; colour becomes 1 where it equals
// the source's background colour.
TEST_F(BlitTest, MonochromeBitmapsUseTextAndBackgroundColours) {
  // CreateBitmap takes rows padded to two bytes, so a row of two pixels still needs the second
  // byte.
  const BYTE rows[2] = {0b01000000, 0};  // pixel 1 set
  HBITMAP mono = CreateBitmap(2, 1, 1, 1, rows);
  HDC monoDc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(monoDc, mono);
  DibShape shape;
  shape.width = 2;
  shape.height = 1;
  shape.bits = 24;
  Dib colour(shape);
  SetTextColor(colour.dc, kRed);
  SetBkColor(colour.dc, kBlue);
  ASSERT_TRUE(BitBlt(colour.dc, 0, 0, 2, 1, monoDc, 0, 0, SRCCOPY));
  EXPECT_EQ(GetPixel(colour.dc, 0, 0), kRed);
  EXPECT_EQ(GetPixel(colour.dc, 1, 0), kBlue);

  SetPixel(colour.dc, 0, 0, kGreen);
  SetPixel(colour.dc, 1, 0, kYellow);
  // Yellow is now the source's background colour, so pixel 1 matches it and becomes 1, while green
  // does not and becomes 0.
  SetBkColor(colour.dc, kYellow);
  ASSERT_TRUE(BitBlt(monoDc, 0, 0, 2, 1, colour.dc, 0, 0, SRCCOPY));
  EXPECT_EQ(GetPixel(monoDc, 0, 0), kBlack);
  EXPECT_EQ(GetPixel(monoDc, 1, 0), kWhite);
  SelectObject(monoDc, old);
  DeleteDC(monoDc);
  DeleteObject(mono);
}

TEST_F(BlitTest, PatBltUsesTheBrushAndViewportOrigin) {
  DibShape shape;
  shape.width = 4;
  shape.height = 4;
  shape.bits = 16;
  shape.masks = {0xF800, 0x07E0, 0x001F};
  Dib dib(shape);
  dib.Fill(kBlack);
  HBRUSH red = CreateSolidBrush(kRed);
  HGDIOBJ old = SelectObject(dib.dc, red);
  // Logical (0, 0) now falls on pixel (2, 1), so the 1 by 2 block covers (2, 1) and (2, 2).
  SetViewportOrgEx(dib.dc, 2, 1, nullptr);
  ASSERT_TRUE(PatBlt(dib.dc, 0, 0, 1, 2, PATCOPY));
  // GetPixel goes through the origin as well; it has to be back at zero for the checks to name
  // real pixels.
  SetViewportOrgEx(dib.dc, 0, 0, nullptr);
  EXPECT_EQ(GetPixel(dib.dc, 2, 1), kRed);
  EXPECT_EQ(GetPixel(dib.dc, 2, 2), kRed);
  EXPECT_EQ(GetPixel(dib.dc, 1, 1), kBlack);
  EXPECT_EQ(GetPixel(dib.dc, 2, 3), kBlack);
  // The null brush paints nothing.
  SelectObject(dib.dc, GetStockObject(NULL_BRUSH));
  // Painting nothing still counts as success.
  ASSERT_TRUE(PatBlt(dib.dc, 0, 0, 4, 4, PATCOPY));
  EXPECT_EQ(GetPixel(dib.dc, 0, 0), kBlack);
  SelectObject(dib.dc, old);
  DeleteObject(red);
}

TEST_F(BlitTest, BadHandlesFail) {
  DibShape shape;
  Dib dib(shape);
  EXPECT_FALSE(BitBlt(nullptr, 0, 0, 1, 1, dib.dc, 0, 0, SRCCOPY));
  // A non-null pointer that is no context handle must be turned down just like null.
  EXPECT_FALSE(BitBlt(dib.dc, 0, 0, 1, 1, reinterpret_cast<HDC>(&shape), 0, 0, SRCCOPY));
  // The default shape is 8 pixels wide, so x = 100 lies outside the bitmap.
  EXPECT_EQ(GetPixel(dib.dc, 100, 0), CLR_INVALID);
}

}  // namespace
