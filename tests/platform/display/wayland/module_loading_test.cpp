// The Wayland screen sources stay out of programs that do not read a
// Wayland screen: libzplatform does not link them, and an X11 screen read
// does not load them.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "platform/display/driver.h"
#include "platform/gdi/gdi.h"
#include "platform/user/user.h"
#include "tests/support/test_support.h"

namespace {

std::string LoadedObjects() {
  std::ifstream maps("/proc/self/maps");
  return std::string(std::istreambuf_iterator<char>(maps), std::istreambuf_iterator<char>());
}

void ExpectNoWaylandSource(const std::string& objects) {
  for (const char* name : {"libzscreencopy.so", "libzportal.so", "libwayland-client", "libgio-2.0"}) {
    EXPECT_EQ(objects.find(name), std::string::npos) << name << " is loaded";
  }
}

TEST(WaylandSourceModules, NotLinkedIntoThePlatform) {
  const std::string needed =
      z::test::CaptureCommand({"readelf", "-d", std::string(ZERKO_BIN_DIR) + "/libzplatform.so"});
  ASSERT_NE(needed.find("NEEDED"), std::string::npos);
  ExpectNoWaylandSource(needed);
}

TEST(WaylandSourceModules, AnX11ScreenReadLoadsNone) {
  ASSERT_FALSE(z::test::StartXvfb(64, 48, 24).empty());
  ASSERT_TRUE(z::display::UseDriver("x11"));
  HDC screen = GetDC(nullptr);
  EXPECT_NE(GetPixel(screen, 1, 1), CLR_INVALID);
  ReleaseDC(nullptr, screen);
  ExpectNoWaylandSource(LoadedObjects());
}

}  // namespace
