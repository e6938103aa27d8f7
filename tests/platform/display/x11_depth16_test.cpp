// Screen copies from a 16-bit (5-6-5) X server into 24-bit DIBs.
#include <gtest/gtest.h>

#include "platform/display/driver.h"
#include "platform/display/x11/x11_screen.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/surface.h"
#include "tests/platform/display/x11_pattern.h"
#include "tests/platform/gdi/dib_fixture.h"
#include "tests/support/test_support.h"

namespace {

// Paints a known pattern on a 16-bit X server's root window, copies the screen to a 24-bit DIB and
// compares every pixel. The server must run before the driver opens, and the pattern must be there
// before the copy.
TEST(X11Depth16, CopyWidensEveryChannel) {
  constexpr int kWidth = 320, kHeight = 240;
  ASSERT_FALSE(z::test::StartXvfb(kWidth, kHeight, 16).empty());
  ASSERT_TRUE(z::display::UseDriver("x11"));
  ASSERT_TRUE(z::test::PaintRootPattern(16));
  HDC screen = z::gdi::CreateScreenDC();
  EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 16);
  // Both settings must give identical pixels; a fresh DIB each time keeps the first copy from
  // hiding a failed second one.
  for (bool shm : {true, false}) {
    z::display::x11::AllowSharedMemory(shm);
    z::test::DibShape shape;
    shape.width = kWidth;
    shape.height = kHeight;
    shape.bits = 24;
    z::test::Dib dib(shape);
    ASSERT_TRUE(BitBlt(dib.dc, 0, 0, kWidth, kHeight, screen, 0, 0, SRCCOPY));
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        ASSERT_EQ(GetPixel(dib.dc, x, y), z::test::PatternColor(x, y, 16)) << shm << " at " << x << "," << y;
  }
  DeleteDC(screen);
}

}  // namespace
