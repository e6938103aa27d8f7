// The headless back end: a virtual desktop the window manager composites
// onto, read back by screen copies exactly.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/display/driver.h"
#include "platform/display/headless/headless.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/surface.h"
#include "platform/user/paint.h"
#include "tests/platform/gdi/dib_fixture.h"

namespace {

using z::display::PixelBuffer;
using z::display::PixelLayout;
using z::test::Dib;
using z::test::DibShape;

// A window's backing store of one colour.
struct Store {
  Store(int w, int h, PixelLayout layout, DWORD pixel) : bytes(static_cast<std::size_t>(w) * h * 4) {
    const int bpp = z::display::BytesPerPixel(layout);
    buffer = {bytes.data(), static_cast<std::ptrdiff_t>(w) * bpp, w, h, layout};
    for (int i = 0; i < w * h; ++i) std::memcpy(bytes.data() + static_cast<std::size_t>(i) * bpp, &pixel, bpp);
  }
  std::vector<BYTE> bytes;
  PixelBuffer buffer;
};

COLORREF DesktopAt(int x, int y) {
  const PixelBuffer d = z::display::headless::Desktop();
  DWORD v;
  std::memcpy(&v, d.bits + y * d.stride + x * 4, 4);
  return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

TEST(Headless, ChosenWithoutADisplayAtTheDefaultSize) {
  // No DISPLAY in tests: the X11 back end cannot open, headless runs.
  EXPECT_STREQ(z::display::CurrentDriver().name, "headless");
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 240);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 320);
  EXPECT_FALSE(z::display::UseDriver("no-such-back-end"));
}

class HeadlessScreen : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(z::display::ForceHeadless());
    z::display::SetVirtualDesktop(240, 320);
    screen_ = z::gdi::CreateScreenDC();
  }
  void TearDown() override { DeleteDC(screen_); }

  // Three windows, bottom to top: red (Bgrx32), blue 5-6-5 over it, and a
  // green 24-bit one reaching past the bottom-left corner.
  void ComposeWindows() {
    z::display::headless::ClearDesktop();
    Store red(40, 30, PixelLayout::Bgrx32, 0x00FF0000), blue(30, 20, PixelLayout::Rgb565, 0x001F),
        green(50, 50, PixelLayout::Bgr24, 0x00FF00);
    z::display::headless::CompositeWindow(red.buffer, {10, 10});
    z::display::headless::CompositeWindow(blue.buffer, {30, 25});
    z::display::headless::CompositeWindow(green.buffer, {-20, 290});
    // A window drawn only where it is visible: the part right of x = 205.
    Store white(30, 30, PixelLayout::Bgrx32, 0x00FFFFFF);
    const RECT visible{205, 100, 240, 130};
    z::display::headless::CompositeWindow(white.buffer, {200, 100}, &visible);
  }

  HDC screen_ = nullptr;
};

TEST_F(HeadlessScreen, ScreenCopyEqualsTheCompositedDesktop) {
  ComposeWindows();
  EXPECT_EQ(DesktopAt(0, 0), z::display::headless::kDesktopColor);
  EXPECT_EQ(DesktopAt(12, 12), RGB(255, 0, 0));
  EXPECT_EQ(DesktopAt(35, 30), RGB(0, 0, 255));
  EXPECT_EQ(DesktopAt(0, 319), RGB(0, 255, 0));
  EXPECT_EQ(DesktopAt(30, 319), z::display::headless::kDesktopColor);
  EXPECT_EQ(DesktopAt(203, 110), z::display::headless::kDesktopColor);
  EXPECT_EQ(DesktopAt(206, 110), RGB(255, 255, 255));

  for (int bits : {24, 32, 16, 8}) {
    DibShape shape;
    shape.width = 240;
    shape.height = 320;
    shape.bits = bits;
    if (bits == 8) {
      shape.colors = {{0, 0, 0, 0}, {0, 0, 255, 0}, {0, 255, 0, 0}, {255, 0, 0, 0}, {255, 255, 255, 0},
                     {GetBValue(z::display::headless::kDesktopColor), GetGValue(z::display::headless::kDesktopColor),
                      GetRValue(z::display::headless::kDesktopColor), 0}};
    }
    Dib capture(shape);
    ASSERT_TRUE(BitBlt(capture.dc, 0, 0, 240, 320, screen_, 0, 0, SRCCOPY)) << bits;
    for (int y = 0; y < 320; ++y)
      for (int x = 0; x < 240; ++x) {
        COLORREF want = DesktopAt(x, y);
        if (bits == 16) {  // 5-5-5: each channel keeps its top five bits, widened again by repetition
          auto five = [](BYTE v) { return static_cast<BYTE>((v & 0xF8) | (v >> 5)); };
          want = RGB(five(GetRValue(want)), five(GetGValue(want)), five(GetBValue(want)));
        }
        ASSERT_EQ(GetPixel(capture.dc, x, y), want) << bits << " bits at " << x << "," << y;
      }
  }
}

// The capture's own steps: the screen's context from GetDC with no window,
// one SRCCOPY transfer into a 24-bit DIB section, the pixels read back
// through the section's pointer.
TEST_F(HeadlessScreen, CaptureThroughGetDcOfNoWindow) {
  ComposeWindows();
  HDC screen = GetDC(nullptr);
  ASSERT_NE(screen, nullptr);
  const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
  BITMAPINFO info{};
  info.bmiHeader = {40, w, h, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC memory = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(memory, dib);
  ASSERT_TRUE(BitBlt(memory, 0, 0, w, h, screen, 0, 0, SRCCOPY));
  SelectObject(memory, old);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  const int stride = ((w * 24 + 31) / 32) * 4;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const BYTE* p = static_cast<const BYTE*>(bits) + static_cast<std::size_t>(h - 1 - y) * stride + x * 3;
      ASSERT_EQ(RGB(p[2], p[1], p[0]), DesktopAt(x, y)) << x << "," << y;
    }
  DeleteObject(dib);
}

TEST_F(HeadlessScreen, PartialCopiesStretchesAndSinglePixels) {
  ComposeWindows();
  DibShape shape;
  shape.width = 20;
  shape.height = 20;
  shape.bits = 24;
  Dib part(shape);
  part.Fill(RGB(1, 1, 1));
  // From (25, 20): red above and left of the blue window, blue from (30, 25).
  ASSERT_TRUE(BitBlt(part.dc, 0, 0, 20, 20, screen_, 25, 20, SRCCOPY));
  EXPECT_EQ(GetPixel(part.dc, 0, 0), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(part.dc, 5, 5), RGB(0, 0, 255));
  // Beyond the screen's edge nothing is copied.
  ASSERT_TRUE(BitBlt(part.dc, 0, 0, 20, 20, screen_, 230, 0, SRCCOPY));
  EXPECT_EQ(GetPixel(part.dc, 9, 10), z::display::headless::kDesktopColor);
  EXPECT_EQ(GetPixel(part.dc, 10, 10), RGB(0, 0, 255));  // unchanged from the copy before
  ASSERT_TRUE(StretchBlt(part.dc, 0, 0, 20, 20, screen_, 0, 0, 240, 320, SRCCOPY));
  EXPECT_EQ(GetPixel(part.dc, 0, 19), RGB(0, 255, 0));
  EXPECT_EQ(GetPixel(screen_, 12, 12), RGB(255, 0, 0));
}

TEST_F(HeadlessScreen, TheScreenContextDrawsOntoTheDesktop) {
  z::display::headless::ClearDesktop();
  const RECT r{5, 5, 15, 15};
  ASSERT_TRUE(FillRect(screen_, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))));
  EXPECT_EQ(DesktopAt(5, 5), RGB(0, 0, 0));
  EXPECT_EQ(DesktopAt(15, 15), z::display::headless::kDesktopColor);
  EXPECT_EQ(GetDeviceCaps(screen_, HORZRES), 240);
  EXPECT_EQ(GetDeviceCaps(screen_, BITSPIXEL), 32);
}

// A window's context over its backing store: an origin, a clip, and the
// rectangle drawn since it was last asked.
TEST_F(HeadlessScreen, SurfaceContextsDrawThroughOriginAndClip) {
  Store store(50, 40, PixelLayout::Bgrx32, 0);
  z::gdi::SurfaceTarget target{store.buffer, {5, 8}, {5, 8, 45, 38}};
  HWND owner = reinterpret_cast<HWND>(&store);
  HDC dc = z::gdi::CreateSurfaceDC(target, owner);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(z::gdi::SurfaceDCOwner(dc), owner);
  const RECT all{-10, -10, 100, 100};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  const RECT drawn = z::gdi::TakeDrawnRect(dc);
  EXPECT_EQ(drawn.left, 5);
  EXPECT_EQ(drawn.top, 8);
  EXPECT_EQ(drawn.right, 45);
  EXPECT_EQ(drawn.bottom, 38);
  const RECT again = z::gdi::TakeDrawnRect(dc);
  EXPECT_TRUE(again.right <= again.left);
  SetPixel(dc, 0, 0, RGB(1, 2, 3));
  DWORD v;
  std::memcpy(&v, store.bytes.data() + (8 * 50 + 5) * 4, 4);
  EXPECT_EQ(v, 0x010203u);
  std::memcpy(&v, store.bytes.data() + (7 * 50 + 5) * 4, 4);
  EXPECT_EQ(v, 0u);  // above the clip
  DeleteDC(dc);
}

}  // namespace
