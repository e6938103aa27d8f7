// Keeping the device awake holds off the X screen saver (checked through
// the XScreenSaver extension's state on Xvfb) until released.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

#include "platform/kernel/kernel.h"
#include "shell/backlight.h"
#include "shell/idle_timeouts.h"
#include "tests/support/test_support.h"

namespace {

class ScreenSaver : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(z::test::StartXvfb(320, 240).empty());
    display_ = XOpenDisplay(nullptr);
    ASSERT_NE(display_, nullptr);
    XSetScreenSaver(display_, 1, 0, DontPreferBlanking, AllowExposures);
    XResetScreenSaver(display_);
    XSync(display_, False);
    info_ = XScreenSaverAllocInfo();
  }
  void TearDown() override {
    if (info_) XFree(info_);
    if (display_) XCloseDisplay(display_);
  }

  XScreenSaverInfo* Query() {
    XScreenSaverQueryInfo(display_, DefaultRootWindow(display_), info_);
    return info_;
  }
  // Waits (bounded) until the server has been idle well past the time-out.
  bool IdlePastTimeout() {
    for (int i = 0; i < 1000; ++i) {
      if (Query()->idle > 1500) return true;
      Sleep(10);
    }
    return false;
  }
  bool SaverStarts() {
    for (int i = 0; i < 1000; ++i) {
      if (Query()->state == ScreenSaverOn) return true;
      Sleep(10);
    }
    return false;
  }

  Display* display_ = nullptr;
  XScreenSaverInfo* info_ = nullptr;
};

TEST_F(ScreenSaver, SuspendedWhileAwakeAndBackAfterwards) {
  ASSERT_TRUE(SuspendIdleTimeouts(TRUE));
  ASSERT_TRUE(IdlePastTimeout());
  EXPECT_EQ(Query()->state, ScreenSaverOff);

  // A second holder keeps it suspended when the first lets go.
  KeepBacklightOn(TRUE);
  ASSERT_TRUE(SuspendIdleTimeouts(FALSE));
  XResetScreenSaver(display_);
  ASSERT_TRUE(IdlePastTimeout());
  EXPECT_EQ(Query()->state, ScreenSaverOff);

  KeepBacklightOn(FALSE);
  EXPECT_TRUE(SaverStarts());
}

}  // namespace
