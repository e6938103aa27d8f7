// How glyphs look: the desktop's fontconfig settings for DEFAULT_QUALITY,
// the font's own choice otherwise, and grey glyphs blended over what lies
// under them.
#include <gtest/gtest.h>

#include <fontconfig/fontconfig.h>

#include <vector>

#include "platform/display/driver.h"
#include "tests/platform/gdi/dib_fixture.h"
#include "tests/support/test_support.h"

namespace {

using z::test::Dib;
using z::test::DibShape;

HFONT MakeFont(BYTE quality, LONG height = -16, LONG weight = FW_BOLD) {
  LOGFONTW lf{};
  lf.lfHeight = height;
  lf.lfWeight = weight;
  lf.lfQuality = quality;
  return CreateFontIndirectW(&lf);
}

DibShape Shape(int bits, std::vector<DWORD> masks = {}, std::vector<RGBQUAD> colors = {}) {
  DibShape s;
  s.width = 120;
  s.height = 30;
  s.bits = bits;
  s.masks = std::move(masks);
  s.colors = std::move(colors);
  return s;
}

// Draws `text` in `ink` at (4, 4) on a canvas filled with `under`.
void Draw(Dib& d, HFONT font, const char16_t* text, COLORREF ink, COLORREF under, int mode = TRANSPARENT) {
  d.Fill(under);
  HGDIOBJ old = SelectObject(d.dc, font);
  SetTextColor(d.dc, ink);
  SetBkMode(d.dc, mode);
  ExtTextOutW(d.dc, 4, 4, 0, nullptr, text, static_cast<UINT>(std::char_traits<char16_t>::length(text)), nullptr);
  SelectObject(d.dc, old);
}

int Count(const Dib& d, bool (*test)(COLORREF)) {
  int n = 0;
  for (COLORREF c : d.Pixels()) n += test(c) ? 1 : 0;
  return n;
}

class TextQualityTest : public testing::Test {
 protected:
  void SetUp() override { z::display::ForceHeadless(); }
  void TearDown() override { z::test::PinFontSettings(); }
};

// Antialiasing on or off on the desktop decides for DEFAULT_QUALITY (and the
// draft and proof qualities); the other qualities choose for themselves.
TEST_F(TextQualityTest, DefaultQualityFollowsTheDesktopTheOthersTheirOwnChoice) {
  const struct {
    bool desktopAntialias;
    BYTE quality;
    bool grey;
  } cases[] = {
      {true, DEFAULT_QUALITY, true},    {false, DEFAULT_QUALITY, false},         {true, DRAFT_QUALITY, true},
      {false, PROOF_QUALITY, false},    {true, NONANTIALIASED_QUALITY, false},   {false, ANTIALIASED_QUALITY, true},
      {false, CLEARTYPE_QUALITY, true}, {false, CLEARTYPE_COMPAT_QUALITY, true},
  };
  for (const auto& c : cases) {
    z::test::PinFontSettings({c.desktopAntialias});
    HFONT font = MakeFont(c.quality);
    Dib d(Shape(24));
    Draw(d, font, u"Now", RGB(0, 0, 0), RGB(255, 255, 255));
    const int black = Count(d, [](COLORREF v) { return v == RGB(0, 0, 0); });
    const int grey = Count(d, [](COLORREF v) { return v != RGB(0, 0, 0) && v != RGB(255, 255, 255); });
    EXPECT_GT(black, 20) << "quality " << int(c.quality);
    EXPECT_EQ(grey > 0, c.grey) << "quality " << int(c.quality) << ", desktop antialias " << c.desktopAntialias;
    DeleteObject(font);
  }
}

// The hint style of the desktop reaches the glyphs: fitted to the pixel grid
// or left as designed.
TEST_F(TextQualityTest, HintStyleComesFromTheDesktop) {
  auto drawn = [](int style) {
    z::test::PinFontSettings({true, style});
    HFONT font = MakeFont(DEFAULT_QUALITY, -13, FW_NORMAL);
    Dib d(Shape(24));
    Draw(d, font, u"Hamburgefonstiv", RGB(0, 0, 0), RGB(255, 255, 255));
    DeleteObject(font);
    return d.Pixels();
  };
  const std::vector<COLORREF> none = drawn(FC_HINT_NONE), full = drawn(FC_HINT_FULL);
  EXPECT_NE(none, full);
  EXPECT_EQ(drawn(FC_HINT_FULL), full);
}

// Every pixel drawn is the ink, what lay under it, or a mix of the two in
// proportion, in each pixel format; a palette takes the nearest entry.
TEST_F(TextQualityTest, GreyGlyphsMixTheTextColourWithWhatLiesUnder) {
  std::vector<RGBQUAD> redToBlue;
  for (int i = 0; i < 256; ++i) redToBlue.push_back({static_cast<BYTE>(255 - i), 0, static_cast<BYTE>(i), 0});
  const struct {
    DibShape shape;
    int tolerance;  // of the channels' sum, from the format's precision
  } formats[] = {
      {Shape(24), 1},
      {Shape(32), 1},
      {Shape(16, {0xF800, 0x07E0, 0x001F}), 16},
      {Shape(8, {}, redToBlue), 1},
  };
  HFONT font = MakeFont(ANTIALIASED_QUALITY);
  for (const auto& f : formats) {
    Dib d(f.shape);
    Draw(d, font, u"Now", RGB(255, 0, 0), RGB(0, 0, 255));
    int between = 0;
    for (COLORREF c : d.Pixels()) {
      EXPECT_EQ(GetGValue(c), 0) << f.shape.bits << " bits";
      EXPECT_NEAR(GetRValue(c) + GetBValue(c), 255, f.tolerance) << f.shape.bits << " bits";
      between += GetRValue(c) > 40 && GetRValue(c) < 215;
    }
    EXPECT_GT(between, 5) << f.shape.bits << " bits: edges are mixed";
    EXPECT_GT(Count(d, [](COLORREF c) { return GetRValue(c) >= 0xF0; }), 20) << f.shape.bits << " bits: full ink";
  }
  DeleteObject(font);
}

// OPAQUE mode fills the text's cell with the background colour first, and
// the glyphs mix with that, not with what was there before.
TEST_F(TextQualityTest, OpaqueTextMixesWithTheBackgroundColour) {
  HFONT font = MakeFont(ANTIALIASED_QUALITY);
  Dib d(Shape(24));
  HDC dc = d.dc;
  SetBkColor(dc, RGB(0, 255, 0));
  Draw(d, font, u"Now", RGB(255, 0, 0), RGB(0, 0, 255), OPAQUE);
  int mixed = 0;
  for (COLORREF c : d.Pixels()) {
    if (c == RGB(0, 0, 255)) continue;  // outside the cell
    EXPECT_EQ(GetBValue(c), 0);
    EXPECT_NEAR(GetRValue(c) + GetGValue(c), 255, 1);
    mixed += GetRValue(c) > 40 && GetRValue(c) < 215;
  }
  EXPECT_GT(mixed, 5);
  EXPECT_EQ(GetPixel(dc, 2, 2), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(dc, 5, 5), RGB(0, 255, 0));  // the cell's corner
  DeleteObject(font);
}

// The mix mode belongs to pens and brushes: text is drawn the same under any.
TEST_F(TextQualityTest, TextIgnoresTheMixMode) {
  HFONT font = MakeFont(ANTIALIASED_QUALITY);
  Dib plain(Shape(24));
  Draw(plain, font, u"Now", RGB(200, 30, 0), RGB(20, 40, 250));
  for (int rop : {R2_NOT, R2_XORPEN, R2_BLACK, R2_NOP}) {
    Dib d(Shape(24));
    SetROP2(d.dc, rop);
    Draw(d, font, u"Now", RGB(200, 30, 0), RGB(20, 40, 250));
    EXPECT_EQ(d.Pixels(), plain.Pixels()) << "mix mode " << rop;
  }
  DeleteObject(font);
}

}  // namespace
