// Fonts and text: metrics, DrawTextW's formatting, the box DT_CALCRECT
// reports, characters from fallback faces, and a glyph cache that stays bounded.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <unistd.h>

#include "platform/display/driver.h"
#include "platform/gdi/glyph_cache.h"
#include "tests/platform/gdi/dib_fixture.h"

namespace {

using z::test::Dib;
using z::test::DibShape;

constexpr COLORREF kWhite = RGB(255, 255, 255);

// A negative height sets the character height, a positive one the whole cell with its internal
// leading.
HFONT MakeFont(LONG height, LONG weight = FW_NORMAL, BYTE quality = DEFAULT_QUALITY, const char16_t* face = u"Tahoma") {
  LOGFONTW lf{};
  lf.lfHeight = height;
  lf.lfWeight = weight;
  lf.lfQuality = quality;
  // Stops one short of the array's end; the zeroed record then supplies the terminator even for a
  // long name.
  for (int i = 0; face[i] && i < LF_FACESIZE - 1; ++i) lf.lfFaceName[i] = face[i];
  return CreateFontIndirectW(&lf);
}

DibShape Canvas(int w = 320, int h = 200) {
  DibShape s;
  s.width = w;
  s.height = h;
  s.bits = 24;
  return s;
}

// The smallest rectangle holding every non-white pixel; empty when none.
RECT Ink(const Dib& d) {
  // Starts inside out, with left and top at the far edges and right and bottom at 0, so the first
  // inked pixel sets all four. With no ink it stays so, and left equals the canvas width. Right
  // and bottom are exclusive: a lone pixel at (5, 5) gives 5, 5, 6, 6.
  RECT r{d.width, d.height, 0, 0};
  for (int y = 0; y < d.height; ++y)
    for (int x = 0; x < d.width; ++x)
      if (GetPixel(d.dc, x, y) != kWhite) {
        r.left = std::min<LONG>(r.left, x);
        r.top = std::min<LONG>(r.top, y);
        r.right = std::max<LONG>(r.right, x + 1);
        r.bottom = std::max<LONG>(r.bottom, y + 1);
      }
  return r;
}

class TextTest : public testing::Test {
 protected:
  void SetUp() override { z::display::ForceHeadless(); }
};

TEST_F(TextTest, HeightsFollowTheDescription) {
  Dib d(Canvas());
  TEXTMETRICW tm{};
  HFONT charHeight = MakeFont(-12), cell = MakeFont(20), bold = MakeFont(-12, FW_BOLD);
  HGDIOBJ old = SelectObject(d.dc, charHeight);
  ASSERT_TRUE(GetTextMetricsW(d.dc, &tm));
  EXPECT_GE(tm.tmHeight, 12);
  EXPECT_LE(tm.tmHeight, 17);
  EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
  // For a height of -12 the characters take 12 pixels, and whatever the cell has beyond that is
  // internal leading.
  EXPECT_EQ(tm.tmInternalLeading, tm.tmHeight - 12);
  EXPECT_GT(tm.tmAveCharWidth, 3);
  SelectObject(d.dc, cell);
  ASSERT_TRUE(GetTextMetricsW(d.dc, &tm));
  // A positive height is met by the cell exactly, with nothing added.
  EXPECT_EQ(tm.tmHeight, 20);
  SIZE normalSize{}, boldSize{};
  // Back to the regular face of the same height, so the two widths differ by weight alone.
  SelectObject(d.dc, charHeight);
  GetTextExtentPoint32W(d.dc, u"Capture", 7, &normalSize);
  SelectObject(d.dc, bold);
  ASSERT_TRUE(GetTextMetricsW(d.dc, &tm));
  EXPECT_EQ(tm.tmWeight, FW_BOLD);
  GetTextExtentPoint32W(d.dc, u"Capture", 7, &boldSize);
  EXPECT_GT(boldSize.cx, normalSize.cx);
  EXPECT_EQ(boldSize.cy, tm.tmHeight);
  SelectObject(d.dc, old);
  for (HFONT f : {charHeight, cell, bold}) DeleteObject(f);
}

// The handheld's dialog faces, and no face at all, give the machine's sans-serif face.
TEST_F(TextTest, DialogFaceNamesBecomeTheSansSerifFace) {
  Dib d(Canvas());
  // Uses the size of one fixed text as a fingerprint of the face. Equal sizes are taken to mean
  // the same face, and the monospace check at the end shows that the probe can tell faces apart.
  auto extent = [&](const char16_t* face) {
    HFONT f = MakeFont(-12, FW_NORMAL, DEFAULT_QUALITY, face);
    HGDIOBJ old = SelectObject(d.dc, f);
    SIZE size{};
    GetTextExtentPoint32W(d.dc, u"Save Picture As", 15, &size);
    SelectObject(d.dc, old);
    DeleteObject(f);
    return std::make_pair(size.cx, size.cy);
  };
  const auto sans = extent(u"sans-serif");
  EXPECT_GT(sans.first, 0);
  EXPECT_EQ(extent(u"MS Sans Serif"), sans);
  EXPECT_EQ(extent(u"Tahoma"), sans);
  EXPECT_EQ(extent(u""), sans);
  EXPECT_NE(extent(u"monospace"), sans);
}

// Whatever the text and format, what DrawTextW draws lies inside the
// rectangle DT_CALCRECT gave, even without clipping.
TEST_F(TextTest, DrawingStaysInsideTheCalculatedBox) {
  struct Case {
    const char16_t* text;
    UINT format;
    int width;  // of the rectangle given to DT_CALCRECT
  };
  const Case cases[] = {
      {u"Now", DT_SINGLELINE, 200},
      {u"After 10s.", DT_SINGLELINE | DT_CENTER, 10},
      {u"&Save automatically", DT_SINGLELINE, 200},
      {u"Switch to desired application and press a button to capture screen.", DT_WORDBREAK, 120},
      {u"Captured screen was saved successfully.\n\nDo you wish to view it?", DT_WORDBREAK, 150},
      {u"jfy_Å@Wg", DT_SINGLELINE, 200},
      {u"ネットワーク フォルダ", DT_WORDBREAK, 60},
      {u"网络文件夹共享", DT_WORDBREAK, 50},
      {u"Line one\r\nLine two\nthree", 0, 200},
      {u"Averyveryverylongwordthatcannotbreak here", DT_WORDBREAK, 40},
      {u"", DT_SINGLELINE, 100},
  };
  for (BYTE quality : {NONANTIALIASED_QUALITY, DEFAULT_QUALITY}) {
    for (LONG height : {-11, -16, 24}) {
      HFONT font = MakeFont(height, height == -16 ? FW_BOLD : FW_NORMAL, quality);
      for (const Case& c : cases) {
        Dib d(Canvas());
        d.Fill(kWhite);
        HGDIOBJ old = SelectObject(d.dc, font);
        // The box begins well inside the canvas, so ink that spills to the left or above still
        // lands on pixels and is noticed.
        RECT box{30, 20, 30 + c.width, 20};
        // Measures without drawing and writes the result into box. It must also widen the box when
        // a text cannot fit: "After 10s." starts with just 10 pixels.
        const int h = DrawTextW(d.dc, c.text, -1, &box, c.format | DT_CALCRECT);
        EXPECT_EQ(h, box.bottom - box.top);
        SetBkMode(d.dc, TRANSPARENT);
        // Uses the measured box and the same format. Without DT_NOCLIP the text would be cut at
        // the box, and ink outside it could not show up.
        DrawTextW(d.dc, c.text, -1, &box, c.format | DT_NOCLIP);
        const RECT ink = Ink(d);
        if (c.text[0]) {
          EXPECT_LT(ink.left, ink.right) << "nothing drawn";
          EXPECT_GE(ink.left, box.left) << std::string(c.text, c.text + 3).size() << " q" << int(quality);
          EXPECT_GE(ink.top, box.top);
          EXPECT_LE(ink.right, box.right) << "height " << height << " case " << (&c - cases);
          EXPECT_LE(ink.bottom, box.bottom) << "height " << height << " case " << (&c - cases);
        } else {
          // Ink leaves left at the canvas width when it finds no coloured pixel.
          EXPECT_EQ(ink.left, d.width);  // nothing
        }
        SelectObject(d.dc, old);
      }
      DeleteObject(font);
    }
  }
}

TEST_F(TextTest, WordBreakAndLineBreaksMakeLines) {
  Dib d(Canvas());
  HFONT font = MakeFont(-12);
  HGDIOBJ old = SelectObject(d.dc, font);
  TEXTMETRICW tm{};
  GetTextMetricsW(d.dc, &tm);
  // The bottoms start at 0 because DT_CALCRECT fills them in; the widths are what steer the
  // breaking.
  RECT wide{0, 0, 1000, 0}, narrow{0, 0, 60, 0}, lines{0, 0, 1000, 0};
  const char16_t* text = u"one two three four five";
  EXPECT_EQ(DrawTextW(d.dc, text, -1, &wide, DT_WORDBREAK | DT_CALCRECT), tm.tmHeight);
  // More than two line heights means that the five words took at least three lines in 60 pixels.
  EXPECT_GT(DrawTextW(d.dc, text, -1, &narrow, DT_WORDBREAK | DT_CALCRECT), 2 * tm.tmHeight);
  EXPECT_LE(narrow.right, 60);
  // "\n" and "\r\n" each end one line, so there are three lines even without DT_WORDBREAK.
  EXPECT_EQ(DrawTextW(d.dc, u"a\nb\r\nc", -1, &lines, DT_CALCRECT), 3 * tm.tmHeight);
  RECT single{0, 0, 1000, 0};
  // DT_SINGLELINE overrides the line break, so the height stays that of one line.
  EXPECT_EQ(DrawTextW(d.dc, u"a\nb", -1, &single, DT_SINGLELINE | DT_CALCRECT), tm.tmHeight);
  SelectObject(d.dc, old);
  DeleteObject(font);
}

TEST_F(TextTest, MnemonicPrefixUnderlinesOneCharacter) {
  HFONT font = MakeFont(-14);
  // Draws on a fresh white canvas and returns both the pixels, for exact comparison, and the ink
  // box, for position.
  auto render = [&](const char16_t* text, UINT format) {
    Dib d(Canvas(120, 40));
    d.Fill(kWhite);
    HGDIOBJ old = SelectObject(d.dc, font);
    RECT r{2, 2, 118, 38};
    DrawTextW(d.dc, text, -1, &r, format | DT_SINGLELINE);
    SelectObject(d.dc, old);
    return std::make_pair(d.Pixels(), Ink(d));
  };
  const auto plain = render(u"File", 0), prefixed = render(u"&File", 0), literal = render(u"&File", DT_NOPREFIX),
             doubled = render(u"&&File", 0), ampersand = render(u"&File", DT_NOPREFIX);
  EXPECT_NE(plain.first, prefixed.first);
  EXPECT_GT(prefixed.second.bottom, plain.second.bottom);  // the underline lies below the letters
  EXPECT_LE(prefixed.second.left, plain.second.left);  // the underline spans the character cell
  // The text may not grow to the right, which shows that the "&" itself takes up no room.
  EXPECT_LT(prefixed.second.right, plain.second.right + 1);
  EXPECT_EQ(doubled.first, ampersand.first);  // "&&" draws one "&"
  // With DT_NOPREFIX the "&" is drawn as a character, so the text reaches further right.
  EXPECT_GT(literal.second.right, plain.second.right);
  DeleteObject(font);
}

TEST_F(TextTest, AlignmentInTheRectangle) {
  HFONT font = MakeFont(-12);
  auto inkFor = [&](UINT format) {
    Dib d(Canvas(200, 60));
    d.Fill(kWhite);
    HGDIOBJ old = SelectObject(d.dc, font);
    RECT r{0, 0, 200, 60};
    DrawTextW(d.dc, u"Ok", -1, &r, format | DT_SINGLELINE);
    SelectObject(d.dc, old);
    return Ink(d);
  };
  const RECT left = inkFor(DT_LEFT), center = inkFor(DT_CENTER | DT_VCENTER), right = inkFor(DT_RIGHT | DT_BOTTOM);
  EXPECT_LT(left.left, 3);
  EXPECT_LT(left.top, 10);
  EXPECT_NEAR((center.left + center.right) / 2, 100, 3);
  // It is the line's cell that gets centred, and the letters do not fill it evenly from top to
  // bottom, so their middle may lie a few pixels off 30.
  EXPECT_NEAR((center.top + center.bottom) / 2, 30, 4);
  // The text is pushed against the far edges, apart from the small space that a glyph and its cell
  // leave.
  EXPECT_GT(right.right, 195);
  EXPECT_GT(right.bottom, 52);
  DeleteObject(font);
}

// Katakana and Chinese come from a fallback face when the main one lacks them.
TEST_F(TextTest, FallbackFacesDrawOtherScripts) {
  HFONT font = MakeFont(-16);
  auto render = [&](const char16_t* text) {
    Dib d(Canvas(60, 30));
    d.Fill(kWhite);
    HGDIOBJ old = SelectObject(d.dc, font);
    RECT r{0, 0, 60, 30};
    DrawTextW(d.dc, text, -1, &r, DT_SINGLELINE);
    SelectObject(d.dc, old);
    return d.Pixels();
  };
  // The last text is a private-use code point that fonts are not expected to cover, so it stands
  // for the missing-glyph picture. Differing from it shows that the other characters were really
  // drawn.
  const auto ne = render(u"ネ"), to = render(u"ト"), wang = render(u"网"), missing = render(u"\U0010FFFD");
  EXPECT_NE(ne, to);
  EXPECT_NE(ne, wang);
  EXPECT_NE(ne, missing);
  EXPECT_NE(wang, missing);
  Dib d(Canvas());
  HGDIOBJ old = SelectObject(d.dc, font);
  SIZE size{};
  ASSERT_TRUE(GetTextExtentPoint32W(d.dc, u"ネットワーク", 6, &size));
  // Six characters must average more than 10 pixels each at a height of 16, which narrow
  // placeholders would hardly reach.
  EXPECT_GT(size.cx, 6 * 10);
  SelectObject(d.dc, old);
  DeleteObject(font);
}

TEST_F(TextTest, ExtTextOutFillsTheBackgroundAndClips) {
  HFONT font = MakeFont(-12);
  Dib d(Canvas(100, 30));
  d.Fill(kWhite);
  HGDIOBJ old = SelectObject(d.dc, font);
  SetBkColor(d.dc, RGB(0, 0, 255));
  SetTextColor(d.dc, RGB(255, 255, 0));
  const RECT clip{10, 5, 40, 25};
  // ETO_OPAQUE fills the whole rectangle with the background colour and ETO_CLIPPED cuts the text
  // at its edges. The ink therefore spans exactly columns 10 to 39, whatever the text's own width.
  ASSERT_TRUE(ExtTextOutW(d.dc, 10, 5, ETO_OPAQUE | ETO_CLIPPED, &clip, u"Wide text here", 14, nullptr));
  // A pixel in the rectangle's last row, beneath the text, so it shows the fill and not a glyph.
  EXPECT_EQ(GetPixel(d.dc, 11, 24), RGB(0, 0, 255));
  EXPECT_EQ(Ink(d).right, 40);
  EXPECT_EQ(Ink(d).left, 10);
  // OPAQUE mode without a rectangle fills the text's cell.
  d.Fill(kWhite);
  SetBkMode(d.dc, OPAQUE);
  ASSERT_TRUE(ExtTextOutW(d.dc, 50, 2, 0, nullptr, u"x", 1, nullptr));
  EXPECT_EQ(GetPixel(d.dc, 50, 2), RGB(0, 0, 255));
  SelectObject(d.dc, old);
  DeleteObject(font);
}

// Reads the process's resident memory from the kernel's status text; std::stol skips the blanks
// before the number and stops at the unit. Returns -1 when the line is not found.
long ResidentKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

// 10000 calls, many with characters not seen before: the glyph cache keeps
// its bound and memory stays flat.
TEST_F(TextTest, ManyDrawTextCallsKeepMemoryFlat) {
  HFONT font = MakeFont(-12, FW_NORMAL, CLEARTYPE_COMPAT_QUALITY);
  Dib d(Canvas(200, 40));
  HGDIOBJ old = SelectObject(d.dc, font);
  auto draw = [&](int i) {
    // The third character runs through 6000 consecutive ideographs from U+4E00, and the last
    // letter cycles through the alphabet. The 10000 calls thus go through the whole range and then
    // come back to characters drawn earlier.
    const char16_t text[] = {u'F', u'o', static_cast<char16_t>(0x4E00 + i % 6000), static_cast<char16_t>(u'a' + i % 26), 0};
    RECT r{0, 0, 200, 40};
    DrawTextW(d.dc, text, -1, &r, DT_SINGLELINE | DT_CENTER);
  };
  // A warm-up before the first reading, so that one-time costs such as opening faces are not
  // counted as growth.
  for (int i = 0; i < 1000; ++i) draw(i);
  const long before = ResidentKilobytes();
  for (int i = 0; i < 10000; ++i) draw(i);
  const long after = ResidentKilobytes();
  // The bound is on the number of cached glyphs and must hold whatever the memory figures say.
  EXPECT_LE(z::gdi::CachedGlyphCount(), z::gdi::kGlyphCacheCapacity);
  // The sanitizer holds freed memory back for a while; its RSS says nothing.
#if defined(__SANITIZE_ADDRESS__)
  (void)before, (void)after;
#else
  // Both figures are in kB, so the limit is 16 MB of growth. That leaves room for allocator noise
  // but not for keeping data from each call.
  EXPECT_LT(after - before, 16 * 1024) << before << " kB before, " << after << " kB after";
#endif
  SelectObject(d.dc, old);
  DeleteObject(font);
}

}  // namespace
