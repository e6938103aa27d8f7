// Draws a dialog-like picture with the drawing calls (title, text, buttons,
// a check box with the focus frame) and leaves it as a PNG in the build
// folder (screenshots/) for a person to look at.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/display/driver.h"
#include "tests/platform/gdi/dib_fixture.h"
#include "tests/support/test_support.h"

namespace {

using z::test::Dib;
using z::test::DibShape;

// A negative height asks for the height of the characters without internal leading; a positive one
// would mean the whole cell. The caller owns the font and must delete it.
HFONT Font(LONG height, LONG weight) {
  LOGFONTW lf{};
  lf.lfHeight = height;
  lf.lfWeight = weight;
  lf.lfQuality = CLEARTYPE_COMPAT_QUALITY;
  const char16_t face[] = u"Tahoma";
  // Six letters and the terminator.
  std::copy(face, face + 7, lf.lfFaceName);
  return CreateFontIndirectW(&lf);
}

// The end point itself is not drawn, and the current position stays at (x1, y1) after the return.
// The pen is swapped out before it is deleted, since a pen still selected cannot be.
void Line(HDC dc, int x0, int y0, int x1, int y1, COLORREF color) {
  HPEN pen = CreatePen(PS_SOLID, 1, color);
  HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, x0, y0, nullptr);
  LineTo(dc, x1, y1);
  SelectObject(dc, old);
  DeleteObject(pen);
}

void Button(HDC dc, RECT r, const char16_t* text, bool focused) {
  FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
  Line(dc, r.left, r.bottom - 1, r.left, r.top, GetSysColor(COLOR_BTNHIGHLIGHT));
  LineTo(dc, r.right - 1, r.top);
  Line(dc, r.right - 1, r.top, r.right - 1, r.bottom - 1, GetSysColor(COLOR_3DDKSHADOW));
  LineTo(dc, r.left - 1, r.bottom - 1);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  // DT_VCENTER works only together with DT_SINGLELINE. The ampersand in the text underlines the
  // letter after it and is not drawn.
  DrawTextW(dc, text, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  if (focused) {
    RECT f{r.left + 3, r.top + 3, r.right - 3, r.bottom - 3};
    DrawFocusRect(dc, &f);
  }
}

void CheckBox(HDC dc, int x, int y, const char16_t* text, bool checked, bool focused) {
  RECT box{x, y, x + 13, y + 13};
  FillRect(dc, &box, GetSysColorBrush(COLOR_WINDOW));
  FrameRect(dc, &box, GetSysColorBrush(COLOR_WINDOWFRAME));
  if (checked) {
    // The tick is two strokes, drawn twice with the second pass one pixel lower to make it
    // thicker. The first stroke stops short of (x + 5, y + 8), and the second starts on that
    // pixel, so there is no gap.
    for (int i = 0; i < 2; ++i) {
      Line(dc, x + 3, y + 6 + i, x + 5, y + 8 + i, RGB(0, 0, 0));
      Line(dc, x + 5, y + 8 + i, x + 10, y + 3 + i, RGB(0, 0, 0));
    }
  }
  RECT label{x + 18, y, x + 200, y + 13};
  // DT_CALCRECT draws nothing and shrinks the rectangle to the text, which gives the focus frame
  // its width.
  DrawTextW(dc, text, -1, &label, DT_SINGLELINE | DT_VCENTER | DT_CALCRECT);
  // Measuring also changed the bottom. Setting it back to the height of the box lets DT_VCENTER
  // line the text up with the box.
  label.bottom = y + 13;
  DrawTextW(dc, text, -1, &label, DT_SINGLELINE | DT_VCENTER);
  if (focused) {
    RECT f{label.left - 1, label.top - 1, label.right + 1, label.bottom + 1};
    DrawFocusRect(dc, &f);
  }
}

// Paints from back to front: background, title, separator, text, check box, buttons. The buttons
// hang from the bottom edge, so at height 160 they cover rows 130 to 151. Both fonts are deleted
// at the end, after the DC has its old font back.
void DrawDialog(HDC dc, int width, int height) {
  RECT all{0, 0, width, height};
  FillRect(dc, &all, GetSysColorBrush(COLOR_STATIC));
  HFONT title = Font(-13, FW_BOLD), body = Font(-12, FW_NORMAL);
  HGDIOBJ old = SelectObject(dc, title);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0, 0, 156));
  RECT t{8, 5, width - 8, 25};
  DrawTextW(dc, u"Dediruz Er!", -1, &t, DT_SINGLELINE);
  // One pixel high, row 24, which the test samples.
  RECT sep{0, 24, width, 25};
  FillRect(dc, &sep, GetSysColorBrush(COLOR_WINDOWFRAME));

  SelectObject(dc, body);
  SetTextColor(dc, GetSysColor(COLOR_STATICTEXT));
  RECT text{8, 32, width - 8, 80};
  DrawTextW(dc, u"Switch to desired application and press a button to capture screen.", -1, &text, DT_WORDBREAK);
  CheckBox(dc, 8, 76, u"&Save automatically", true, true);
  RECT folder{8, 96, width - 8, 112};
  SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  DrawTextW(dc, u"\\My Documents\\ネットワーク\\网络", -1, &folder, DT_SINGLELINE | DT_LEFT);
  Button(dc, {8, height - 30, 8 + 100, height - 8}, u"&Now", true);
  Button(dc, {width - 108, height - 30, width - 8, height - 8}, u"&After 10s.", false);
  SelectObject(dc, old);
  DeleteObject(title);
  DeleteObject(body);
}

// A 24-bit bottom-up DIB as a .bmp file.
void WriteBmp(const std::string& path, const Dib& dib) {
  const std::vector<BYTE> pixels = dib.Bytes();
  // The pixels start at byte 54, after 14 bytes of file header and 40 of info header. The bytes of
  // the DIB are written unchanged, so they must already be bottom-up with padded rows. At 240 by
  // 160 they are 720 * 160 = 115200 bytes, and the file is 115254.
  BITMAPFILEHEADER fh{0x4D42, static_cast<DWORD>(54 + pixels.size()), 0, 0, 54};
  BITMAPINFOHEADER ih{40, dib.width, dib.height, 1, 24, BI_RGB, static_cast<DWORD>(pixels.size()), 2835, 2835, 0, 0};
  std::ofstream f(path, std::ios::binary);
  f.write(reinterpret_cast<const char*>(&fh), sizeof fh);
  f.write(reinterpret_cast<const char*>(&ih), sizeof ih);
  f.write(reinterpret_cast<const char*>(pixels.data()), static_cast<std::streamsize>(pixels.size()));
}

TEST(Screenshot, DialogLikeDrawingBecomesAPng) {
  z::display::ForceHeadless();
  DibShape shape;
  shape.width = 240;
  shape.height = 160;
  shape.bits = 24;
  Dib dib(shape);
  DrawDialog(dib.dc, shape.width, shape.height);
  // The title is dark blue, the buttons grey, the separator black.
  EXPECT_EQ(GetPixel(dib.dc, 100, 24), RGB(0, 0, 0));
  // A point inside the left button, which covers columns 8 to 107.
  EXPECT_EQ(GetPixel(dib.dc, 50, 135), GetSysColor(COLOR_BTNFACE));

  std::filesystem::create_directories(ZERKO_SCREENSHOT_DIR);
  const std::string bmp = z::test::MakeTempDir("shot") + "/dialog.bmp";
  const std::string png = std::string(ZERKO_SCREENSHOT_DIR) + "/gdi-dialog.png";
  WriteBmp(bmp, dib);
  // Removes the picture of an earlier run, so that an old file cannot satisfy the size check
  // below.
  std::filesystem::remove(png);
  // Needs the external convert command on the machine that runs the test.
  ASSERT_EQ(z::test::RunCommand({"convert", bmp, png}), 0);
  EXPECT_GT(std::filesystem::file_size(png), 500u);
}

}  // namespace
