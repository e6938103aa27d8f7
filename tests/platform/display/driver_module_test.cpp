// The X11 back end is a module beside libzplatform.so, loaded when a display
// is first asked for; a program whose platform has no such module beside it
// gets an error and the headless desktop, not a crash.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/test_support.h"

namespace fs = std::filesystem;

namespace {

const std::string kBin = ZERKO_BIN_DIR;

std::string Probe(const std::string& folder) {
  int status = -1;
  std::string out = z::test::CaptureCommand({folder + "/display_probe"}, &status);
  EXPECT_EQ(status, 0);
  return out;
}

class DriverModule : public testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_FALSE(z::test::StartXvfb(320, 240, 24).empty()); }
};

TEST_F(DriverModule, TheModuleBesideThePlatformDrivesTheDisplay) { EXPECT_EQ(Probe(kBin), "1 0 x11\n"); }

TEST_F(DriverModule, WithoutItsModuleX11FailsWithModuleNotFoundAndHeadlessRuns) {
  const std::string folder = z::test::MakeTempDir("nomodule");
  for (const char* file : {"display_probe", "libzplatform.so"}) fs::copy_file(kBin + "/" + file, folder + "/" + file);
  ASSERT_FALSE(fs::exists(folder + "/libzplatform-x11.so"));
  EXPECT_EQ(Probe(folder), "0 126 headless\n");
}

}  // namespace
