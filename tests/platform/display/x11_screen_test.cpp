// Screen copies under a real X server: what a test client painted on the
// root window comes back pixel for pixel, through MIT-SHM and XGetImage,
// into every destination format, and equals what ImageMagick captures.
#include <gtest/gtest.h>

#include "platform/display/driver.h"
#include "platform/display/x11/x11_screen.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/surface.h"
#include "tests/platform/display/x11_pattern.h"
#include "tests/platform/gdi/dib_fixture.h"
#include "tests/platform/gdi/ppm.h"
#include "tests/support/test_support.h"

namespace {

using z::test::Dib;
using z::test::DibShape;

constexpr int kWidth = 640, kHeight = 480;

class X11Screen : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_FALSE(z::test::StartXvfb(kWidth, kHeight, 24).empty());
    ASSERT_TRUE(z::display::UseDriver("x11"));
    ASSERT_TRUE(z::test::PaintRootPattern(24));
  }
  void SetUp() override { screen_ = z::gdi::CreateScreenDC(); }
  void TearDown() override {
    DeleteDC(screen_);
    z::display::x11::AllowSharedMemory(true);
  }

  std::unique_ptr<Dib> Capture(int bits) {
    DibShape shape;
    shape.width = kWidth;
    shape.height = kHeight;
    shape.bits = bits;
    auto dib = std::make_unique<Dib>(shape);
    EXPECT_TRUE(BitBlt(dib->dc, 0, 0, kWidth, kHeight, screen_, 0, 0, SRCCOPY));
    return dib;
  }

  HDC screen_ = nullptr;
};

TEST_F(X11Screen, ReportsTheRootWindow) {
  EXPECT_STREQ(z::display::CurrentDriver().name, "x11");
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), kWidth);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), kHeight);
  EXPECT_EQ(GetDeviceCaps(screen_, BITSPIXEL), 32);
  EXPECT_EQ(GetSystemMetrics(SM_CXBORDER), GetDeviceCaps(screen_, LOGPIXELSX) >= 144 ? 2 : 1);
}

TEST_F(X11Screen, CopyEqualsThePaintedPatternByBothRoads) {
  for (bool shm : {true, false}) {
    z::display::x11::AllowSharedMemory(shm);
    for (int bits : {24, 32}) {
      auto dib = Capture(bits);
      for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
          ASSERT_EQ(GetPixel(dib->dc, x, y), z::test::PatternColor(x, y, 24))
              << (shm ? "MIT-SHM " : "XGetImage ") << bits << " bits at " << x << "," << y;
    }
  }
}

// The warm-up's own read is thrown away: a copy after it shows the screen as
// it is then, also when the screen changed in between.
TEST_F(X11Screen, APreparedCopyShowsTheScreenAsItIsAfterThePreparation) {
  ASSERT_TRUE(z::test::PaintRootPattern(16));
  ASSERT_TRUE(PrepareScreenCopy(24));
  ASSERT_TRUE(z::test::PaintRootPattern(24));
  auto dib = Capture(24);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      ASSERT_EQ(GetPixel(dib->dc, x, y), z::test::PatternColor(x, y, 24)) << x << "," << y;
  // The segment went with the read; the next copy makes its own.
  auto again = Capture(24);
  EXPECT_EQ(GetPixel(again->dc, kWidth - 1, kHeight - 1), z::test::PatternColor(kWidth - 1, kHeight - 1, 24));
}

TEST_F(X11Screen, PartsOfTheScreenAndOtherFormats) {
  DibShape shape;
  shape.width = 50;
  shape.height = -40;
  shape.bits = 16;
  shape.masks = {0xF800, 0x07E0, 0x001F};
  Dib part(shape);
  ASSERT_TRUE(BitBlt(part.dc, 0, 0, 50, 40, screen_, 100, 60, SRCCOPY));
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 50; ++x) {
      const COLORREF c = z::test::PatternColor(x + 100, y + 60, 24);
      auto widen5 = [](BYTE v) { return static_cast<BYTE>((v & 0xF8) | (v >> 5)); };
      auto widen6 = [](BYTE v) { return static_cast<BYTE>((v & 0xFC) | (v >> 6)); };
      ASSERT_EQ(GetPixel(part.dc, x, y), RGB(widen5(GetRValue(c)), widen6(GetGValue(c)), widen5(GetBValue(c))));
    }
  // Raster operations other than a copy read the screen first.
  DibShape white = shape;
  white.bits = 24;
  white.masks.clear();
  Dib inverted(white);
  inverted.Fill(RGB(255, 255, 255));
  ASSERT_TRUE(BitBlt(inverted.dc, 0, 0, 50, 40, screen_, 10, 20, SRCINVERT));
  const COLORREF c = z::test::PatternColor(13, 24, 24);
  EXPECT_EQ(GetPixel(inverted.dc, 3, 4), RGB(255 - GetRValue(c), 255 - GetGValue(c), 255 - GetBValue(c)));
  EXPECT_EQ(GetPixel(screen_, 7, 9), z::test::PatternColor(7, 9, 24));
  // The screen of the X11 back end can be read, not drawn on.
  const RECT r{0, 0, 4, 4};
  EXPECT_FALSE(FillRect(screen_, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))));
}

TEST_F(X11Screen, CopyEqualsImageMagicksCaptureOfTheSameMoment) {
  auto dib = Capture(24);
  const std::string ppm = z::test::MakeTempDir("import") + "/root.ppm";
  ASSERT_EQ(z::test::RunCommand({"import", "-window", "root", "-depth", "8", ppm}), 0);
  int w = 0, h = 0;
  const std::vector<COLORREF> theirs = z::test::ReadPpm(ppm, &w, &h);
  ASSERT_EQ(w, kWidth);
  ASSERT_EQ(h, kHeight);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) ASSERT_EQ(GetPixel(dib->dc, x, y), theirs[y * kWidth + x]) << x << "," << y;
}

}  // namespace
