/*
 * Checks the mapping between device paths and host paths in both directions, with \Windows
 * redirected to a folder of its own. PathsTest sets that folder to a fixed path, while the last
 * test uses the real installation.
 */
#include "platform/kernel/paths.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>

namespace {

// Resolves links and dots so that two spellings of one folder compare equal; a path that cannot be
// resolved is returned unchanged.
std::string Canonical(const std::string& path) {
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) ? resolved : path;
}

class PathsTest : public ::testing::Test {
 protected:
  // The folder is shared by the whole process, so TearDown has to replace it or this path would
  // reach the installation test.
  void SetUp() override { z::SetWindowsFolder("/opt/zerko/share/lumorax/Windows"); }
  void TearDown() override { z::SetWindowsFolder(""); }
};

TEST_F(PathsTest, MapsDevicePathsOneToOne) {
  // back: the device path the host path maps back to (the mount's own case).
  const struct {
    std::u16string device;
    std::string host;
    std::u16string back = {};
  } cases[] = {
      {u"\\", "/"},
      {u"\\home\\ann\\Documents\\x.png", "/home/ann/Documents/x.png"},
      {u"\\My Documents\\Captures", "/My Documents/Captures"},
      {u"\\Windows", "/opt/zerko/share/lumorax/Windows"},
      {u"\\Windows\\ZLumorax.htm", "/opt/zerko/share/lumorax/Windows/ZLumorax.htm"},
      {u"\\WINDOWS\\Shared\\ZmPrint.dll", "/opt/zerko/share/lumorax/Windows/Shared/ZmPrint.dll",
       u"\\Windows\\Shared\\ZmPrint.dll"},
      {u"\\Windowsfoo\\x", "/Windowsfoo/x"},
      {u"\\caf\u00e9\\\u20ac", "/caf\xc3\xa9/\xe2\x82\xac"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(z::HostPath(c.device), c.host);
    // An empty back means the round trip gives the same device path.
    EXPECT_EQ(z::DevicePath(c.host), c.back.empty() ? c.device : c.back);
  }
}

TEST_F(PathsTest, AcceptsOtherSpellings) {
  EXPECT_EQ(z::HostPath(u"relative\\name.txt"), "/relative/name.txt");  // from the root
  EXPECT_EQ(z::HostPath(u"/tmp/a\\b"), "/tmp/a/b");
  // The mount is recognised without a leading slash and in any case.
  EXPECT_EQ(z::HostPath(u"windows/help.htm"), "/opt/zerko/share/lumorax/Windows/help.htm");
  EXPECT_EQ(z::HostPath(static_cast<LPCWSTR>(nullptr)), "");
  EXPECT_EQ(z::HostPath(u""), "");
}

TEST(Paths, FindsTheInstallationsDataFolder) {
  EXPECT_EQ(Canonical(z::WindowsFolder()), Canonical(ZERKO_BINARY_DIR "/share/lumorax/Windows"));
  EXPECT_EQ(Canonical(z::ProgramFolder()), Canonical(ZERKO_BIN_DIR));
  EXPECT_EQ(z::DevicePath(z::WindowsFolder() + "/x.htm"), u"\\Windows\\x.htm");
}

}  // namespace
