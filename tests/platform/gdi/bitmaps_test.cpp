// DIB sections and bitmaps: headers, strides, orientation, ownership.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/display/driver.h"
#include "tests/platform/gdi/dib_fixture.h"
#include "tests/support/test_support.h"

namespace {

using z::test::Dib;
using z::test::DibShape;

class BitmapsTest : public testing::Test {
 protected:
  void SetUp() override { z::display::ForceHeadless(); }
};

TEST_F(BitmapsTest, EveryDepthHasTheDibStride) {
  for (int bits : {1, 2, 4, 8, 16, 24, 32}) {
    for (int width : {1, 3, 17, 640}) {
      DibShape shape;
      shape.width = width;
      shape.height = 3;
      shape.bits = bits;
      Dib d(shape);
      ASSERT_NE(d.bitmap, nullptr) << bits;
      ASSERT_NE(d.bits, nullptr);
      DIBSECTION ds{};
      // The size passed in selects the record: the same handle fills a DIBSECTION here and a plain
      // BITMAP further down.
      ASSERT_EQ(GetObjectW(d.bitmap, sizeof ds, &ds), static_cast<int>(sizeof ds));
      // Rows are padded to whole 32-bit units. Width 3 at 24 bits is 72 bits, and (72 + 31) / 32 =
      // 3 units, or 12 bytes; width 17 at 1 bit fits in one unit, 4 bytes.
      EXPECT_EQ(ds.dsBm.bmWidthBytes, ((width * bits + 31) / 32) * 4) << bits << " " << width;
      EXPECT_EQ(ds.dsBm.bmBitsPixel, bits);
      EXPECT_EQ(ds.dsBm.bmBits, d.bits);
      BITMAP bm{};
      EXPECT_EQ(GetObjectW(d.bitmap, sizeof bm, &bm), static_cast<int>(sizeof bm));
      // With no buffer the call reports the size needed, and that is the BITMAP size even for a
      // DIB section.
      EXPECT_EQ(GetObjectW(d.bitmap, 0, nullptr), static_cast<int>(sizeof bm));
    }
  }
}

TEST_F(BitmapsTest, NegativeHeightIsTopDownAndTheCallersHeaderIsKept) {
  struct {
    BITMAPINFOHEADER h;
    RGBQUAD masks[3];
  } info{};
  info.h = {40, 4, -3, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP b = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(info.h.biHeight, -3);  // the caller's record is untouched
  DIBSECTION ds{};
  GetObjectW(b, sizeof ds, &ds);
  // The sign survives in the header part, while bmHeight is the plain row count. Code that needs
  // the orientation has to read dsBmih.
  EXPECT_EQ(ds.dsBmih.biHeight, -3);
  EXPECT_EQ(ds.dsBm.bmHeight, 3);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, b);
  SetPixel(dc, 0, 0, RGB(1, 2, 3));
  // Pixels are stored blue, green, red, so RGB(1, 2, 3) appears in memory as 3, 2, 1.
  const BYTE* p = static_cast<const BYTE*>(bits);
  EXPECT_EQ(p[0], 3);  // the top row comes first in memory
  EXPECT_EQ(p[2], 1);
  SelectObject(dc, old);
  // Bottom-up: the top row is the last in memory.
  info.h.biHeight = 3;
  // This call overwrites bits, which from here on points into the second section; the first one is
  // reached through its handle alone.
  HBITMAP up = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
  SelectObject(dc, up);
  SetPixel(dc, 0, 0, RGB(1, 2, 3));
  // Four pixels of 3 bytes make a 12-byte row with no padding, so the third row in memory, the top
  // one on screen, starts at byte 24.
  EXPECT_EQ(static_cast<const BYTE*>(bits)[2 * 12], 3);
  SelectObject(dc, old);
  DeleteDC(dc);
  // Both deletions can succeed because the context let go of the bitmaps first.
  EXPECT_TRUE(DeleteObject(b));
  EXPECT_TRUE(DeleteObject(up));
}

TEST_F(BitmapsTest, BitFieldsAndBadHeadersAreRefused) {
  DibShape shape;
  shape.bits = 16;
  shape.masks = {0xF800, 0x07E0, 0x001F};
  Dib d(shape);
  SetPixel(d.dc, 0, 0, RGB(255, 0, 0));
  // The default 8 by 8 shape has 8 words to a row, so the top row begins at word 56, and full red
  // sets just the five bits of the first mask.
  EXPECT_EQ(static_cast<WORD*>(d.bits)[7 * 8], 0xF800);  // bottom-up: the top row is the last
  EXPECT_EQ(GetPixel(d.dc, 0, 0), RGB(255, 0, 0));
  DIBSECTION ds{};
  GetObjectW(d.bitmap, sizeof ds, &ds);
  EXPECT_EQ(ds.dsBitfields[0], 0xF800u);

  BITMAPINFO info{};
  info.bmiHeader = {40, 0, 4, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  // Starts out non-null so that the check after the call shows that a refused creation clears the
  // pointer.
  void* bits = &info;
  EXPECT_EQ(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
  EXPECT_EQ(bits, nullptr);
  // From here each call repairs the fault before it and brings in one new one: first no width,
  // then a depth of 7, then bit fields at 24 bits, and last no header at all. That way a refusal
  // can be put down to a single cause.
  info.bmiHeader.biWidth = 4;
  info.bmiHeader.biBitCount = 7;
  EXPECT_EQ(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_BITFIELDS;
  EXPECT_EQ(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
  EXPECT_EQ(CreateDIBSection(nullptr, nullptr, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
}

TEST_F(BitmapsTest, SelectionIsExclusiveAndSelectedBitmapsStay) {
  DibShape shape;
  Dib d(shape);
  HDC other = CreateCompatibleDC(nullptr);
  EXPECT_EQ(SelectObject(other, d.bitmap), nullptr);  // already selected into d.dc
  // A selected bitmap refuses deletion, and the refusal must leave it in place as the context's
  // current bitmap.
  EXPECT_FALSE(DeleteObject(d.bitmap));
  EXPECT_EQ(GetCurrentObject(d.dc, OBJ_BITMAP), d.bitmap);
  // Putting the first bitmap back releases d.bitmap, and the call returns the object it displaced.
  // After that the other context may take it.
  HGDIOBJ stockBitmap = SelectObject(d.dc, d.previous);
  EXPECT_EQ(stockBitmap, d.bitmap);
  EXPECT_NE(SelectObject(other, d.bitmap), nullptr);
  // The other context has to let go before d.dc can select the bitmap again, which restores the
  // state that Dib's destructor unwinds.
  SelectObject(other, d.previous);
  SelectObject(d.dc, d.bitmap);
  DeleteDC(other);
  EXPECT_EQ(GetObjectType(d.dc), OBJ_MEMDC);
  EXPECT_EQ(GetObjectType(d.bitmap), OBJ_BITMAP);
}

TEST_F(BitmapsTest, CompatibleBitmapsFollowTheContext) {
  HDC memory = CreateCompatibleDC(nullptr);
  HBITMAP mono = CreateCompatibleBitmap(memory, 5, 5);  // the default bitmap is monochrome
  BITMAP bm{};
  GetObjectW(mono, sizeof bm, &bm);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  // A bitmap made to match a plain memory context is not a DIB section, so there is no pointer to
  // its pixels.
  EXPECT_EQ(bm.bmBits, nullptr);
  DibShape shape;
  shape.bits = 16;
  Dib d(shape);
  HBITMAP like = CreateCompatibleBitmap(d.dc, 9, 2);
  DIBSECTION ds{};
  // The context holds a DIB section, so the compatible bitmap is one too: the full DIBSECTION
  // record is filled, not just its BITMAP part.
  EXPECT_EQ(GetObjectW(like, sizeof ds, &ds), static_cast<int>(sizeof ds));
  EXPECT_EQ(ds.dsBm.bmBitsPixel, 16);
  EXPECT_EQ(ds.dsBm.bmWidth, 9);
  DeleteObject(like);
  DeleteObject(mono);
  DeleteDC(memory);
}

TEST_F(BitmapsTest, FontDescriptionsRoundTrip) {
  LOGFONTW lf{};
  lf.lfHeight = -13;
  lf.lfWeight = FW_BOLD;
  lf.lfQuality = CLEARTYPE_COMPAT_QUALITY;
  const char16_t face[] = u"Tahoma";
  // Seven units: the six letters and the terminator.
  std::copy(face, face + 7, lf.lfFaceName);
  HFONT f = CreateFontIndirectW(&lf);
  LOGFONTW back{};
  // 92 bytes are five 4-byte numbers, eight single bytes and 32 two-byte characters, so this also
  // pins the record's layout.
  ASSERT_EQ(GetObjectW(f, sizeof back, &back), 92);
  EXPECT_EQ(back.lfHeight, -13);
  EXPECT_EQ(back.lfWeight, FW_BOLD);
  EXPECT_EQ(std::u16string(back.lfFaceName), u"Tahoma");
  LOGFONTW system{};
  ASSERT_EQ(GetObjectW(GetStockObject(SYSTEM_FONT), sizeof system, &system), 92);
  // A negative height asks for a character height, a positive one for a cell height.
  EXPECT_LT(system.lfHeight, 0);
  EXPECT_TRUE(DeleteObject(f));
  // The first deletion ended the handle, so a second one must report failure.
  EXPECT_FALSE(DeleteObject(f));
  EXPECT_TRUE(DeleteObject(GetStockObject(SYSTEM_FONT)));  // stock objects stay
  EXPECT_EQ(GetObjectW(GetStockObject(SYSTEM_FONT), 0, nullptr), 92);
}

// A .bmp file read by the layer's own reader: bottom-up 8-bit with a table
// and a top-down 16-bit file with masks.
TEST_F(BitmapsTest, LoadsBitmapFiles) {
  const std::string dir = z::test::MakeTempDir("bmp");
  auto write = [](const std::string& path, int bits, int height, const std::vector<BYTE>& extra,
                  const std::vector<BYTE>& pixels, DWORD compression) {
    BITMAPFILEHEADER fh{0x4D42, 0, 0, 0, 0};
    BITMAPINFOHEADER ih{40, 2, height, 1, static_cast<WORD>(bits), compression, 0, 0, 0, 0, 0};
    // Pixels follow the two headers and whatever lies between: 14 + 40 + 1024 = 1078 for the 8-bit
    // file with its table, 66 for the 16-bit file with three masks.
    fh.bfOffBits = static_cast<DWORD>(14 + 40 + extra.size());
    fh.bfSize = static_cast<DWORD>(fh.bfOffBits + pixels.size());
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(&fh), 14);
    f.write(reinterpret_cast<const char*>(&ih), 40);
    f.write(reinterpret_cast<const char*>(extra.data()), static_cast<std::streamsize>(extra.size()));
    f.write(reinterpret_cast<const char*>(pixels.data()), static_cast<std::streamsize>(pixels.size()));
  };
  // Entries are stored blue, green, red, reserved, hence offset 2 for red and offset 0 for blue.
  std::vector<BYTE> table(256 * 4, 0);
  table[4 * 1 + 2] = 255;  // entry 1 red
  table[4 * 2 + 0] = 255;  // entry 2 blue
  // Two one-byte pixels are padded to a 4-byte row. The second row given is the top one, so it
  // reads blue, red from the left.
  write(dir + "/eight.bmp", 8, 2, table, {1, 2, 0, 0, 2, 1, 0, 0}, BI_RGB);  // bottom row first
  // The masks 0xF800, 0x07E0 and 0x001F as little-endian 32-bit values.
  const std::vector<BYTE> masks{0x00, 0xF8, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0};
  write(dir + "/sixteen.bmp", 16, -1, masks, {0x00, 0xF8, 0x1F, 0x00}, BI_BITFIELDS);

  const std::u16string eight = u"" + std::u16string(dir.begin(), dir.end()) + u"/eight.bmp";
  std::u16string device = eight;
  for (char16_t& c : device) c = c == u'/' ? u'\\' : c;
  HBITMAP b = SHLoadDIBitmap(device.c_str());
  ASSERT_NE(b, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, b);
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(dc, 1, 0), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc, 0, 1), RGB(255, 0, 0));
  SelectObject(dc, old);
  DeleteObject(b);

  // Nine is the length of "eight.bmp"; the rest of the path already has its backslashes.
  std::u16string sixteen = device.substr(0, device.size() - 9) + u"sixteen.bmp";
  b = SHLoadDIBitmap(sixteen.c_str());
  ASSERT_NE(b, nullptr);
  old = SelectObject(dc, b);
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc, 1, 0), RGB(0, 0, 255));
  SelectObject(dc, old);
  DeleteObject(b);
  DeleteDC(dc);
  EXPECT_EQ(SHLoadDIBitmap(u"\\no\\such\\file.bmp"), nullptr);
}

}  // namespace
