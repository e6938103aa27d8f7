// The warm-up of the first capture: it never shows in the picture, the
// capture after it is the screen of that moment, byte for byte what a capture
// without it gives, the cursor stays, and the proposed format's module is
// loaded by it.
#include <gtest/gtest.h>

#include <cstring>

#include "app/capture.h"
#include "app/capture_warm_up.h"
#include "imaging/core/image.h"
#include "imaging/formats/img_format_registry.h"
#include "platform/display/driver.h"
#include "platform/gdi/gdi.h"
#include "platform/user/user.h"
#include "tests/app/app_fixture.h"

namespace {

constexpr int kWidth = 64, kHeight = 48;

class CaptureWarmUpTest : public z::test::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    ASSERT_TRUE(z::display::ForceHeadless());
    z::display::SetVirtualDesktop(kWidth, kHeight);
  }

  // A picture that differs from pixel to pixel, and between seeds.
  static void PaintScreen(int seed) {
    HDC screen = GetDC(nullptr);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) SetPixel(screen, x, y, RGB(x * 4 + seed, y * 5, (x ^ y) * 3 + seed * 7));
    ReleaseDC(nullptr, screen);
  }

  static bool SameBits(const Image& a, const Image& b) {
    return a.stride == b.stride && std::memcmp(a.bits.bits, b.bits.bits, static_cast<size_t>(a.stride) * kHeight) == 0;
  }
};

TEST_F(CaptureWarmUpTest, TheCaptureAfterItIsTheScreenOfThatMomentAsWithoutIt) {
  PaintScreen(1);
  Image without;
  ASSERT_TRUE(CaptureScreen(&without));
  PaintScreen(2);
  const HCURSOR cursor = GetCursor();
  { const CaptureWarmUp warmUp; }
  EXPECT_EQ(GetCursor(), cursor);
  // The screen changes during the wait, after the warm-up.
  PaintScreen(1);
  Image with;
  ASSERT_TRUE(CaptureScreen(&with));
  EXPECT_TRUE(SameBits(with, without));
  PaintScreen(2);
  Image changed;
  ASSERT_TRUE(CaptureScreen(&changed));
  EXPECT_FALSE(SameBits(changed, with));
}

TEST_F(CaptureWarmUpTest, LoadsTheModuleOfTheLastFormat) {
  for (const char16_t* format : {u"jpg", u"png"}) {
    DestroyRegistry();
    SetSetting(kLastFormatValue, format);
    { const CaptureWarmUp warmUp; }
    const ImgFormatInfo* info = FindFormat(GetFormatTable(), format, 1);
    ASSERT_NE(info, nullptr) << z::Utf8FromWide(format);
    EXPECT_NE(info->plugin->createImgLoader, nullptr) << z::Utf8FromWide(format);
  }
}

// Under AddressSanitizer the end of the process shows any leak of warm-ups
// that no capture followed (the second one's memory replaces the first's).
TEST_F(CaptureWarmUpTest, WarmUpsThatNoCaptureFollowsLeaveTheNextCaptureRight) {
  { const CaptureWarmUp first; }
  { const CaptureWarmUp second; }
  PaintScreen(3);
  Image after;
  ASSERT_TRUE(CaptureScreen(&after));
  HDC memory = CreateCompatibleDC(nullptr);
  HGDIOBJ previous = SelectObject(memory, after.bits.bitmap);
  EXPECT_EQ(GetPixel(memory, 5, 7), RGB(5 * 4 + 3, 7 * 5, (5 ^ 7) * 3 + 21));
  SelectObject(memory, previous);
  DeleteDC(memory);
}

}  // namespace
