// Tools that never open a display, draw text or go online map none of the
// libraries for those: the loader's own account (LD_DEBUG=files) of every
// library a run of the tool opened, at start or later.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace {

const std::string kBin = ZERKO_BIN_DIR;

// The file names the loader opened while running argv (its lines "file=NAME [n]; ...").
std::vector<std::string> LibrariesOpenedBy(const std::vector<std::string>& argv) {
  setenv("LD_DEBUG", "files", 1);
  int status = -1;
  std::string log;
  z::test::CaptureCommand(argv, &status, &log);
  unsetenv("LD_DEBUG");
  EXPECT_EQ(status, 0) << argv[1];
  std::vector<std::string> files;
  for (std::size_t at = log.find("file="); at != std::string::npos; at = log.find("file=", at + 1)) {
    const std::size_t start = at + 5;
    files.push_back(log.substr(start, log.find_first_of(" \n", start) - start));
  }
  return files;
}

TEST(ToolLibraries, DisplayFreeToolsMapNoDisplayFontOrNetworkLibrary) {
  const std::string bmp = z::test::Fixture(std::string(ZERKO_TESTDATA_DIR) + "/bmp/bmpsuite/g/rgb24.bmp");
  const std::string registry = z::test::MakeTempDir("reg") + "/registry.sqlite3";
  const std::vector<std::vector<std::string>> runs = {
      {kBin + "/zimg", "info", bmp},
      {kBin + "/zimg", "formats"},
      {kBin + "/zreg", "--registry", registry, "set", "HKCU\\Software\\Probe", "N", "--dword", "1"},
      {kBin + "/zreg", "--registry", registry, "export"},
  };
  const char* const kHeavy[] = {"libX11",      "libxcb",  "libXss", "libfontconfig",
                                "libfreetype", "libcurl", "libssl", "libzplatform-x11"};
  for (const auto& argv : runs) {
    const std::vector<std::string> files = LibrariesOpenedBy(argv);
    bool sawPlatform = false;
    for (const std::string& file : files) {
      sawPlatform = sawPlatform || file.find("libzplatform.so") != std::string::npos;
      for (const char* heavy : kHeavy) EXPECT_EQ(file.find(heavy), std::string::npos) << argv[1] << ": " << file;
    }
    // The account is read as it should be: the platform itself is in it.
    EXPECT_TRUE(sawPlatform) << argv[1];
  }
}

// What start-up costs most: a BMP needs neither a plug-in (with the codec
// libraries behind it) nor the registry's database.
TEST(ToolLibraries, InfoOfABmpMapsNoPluginAndNoDatabase) {
  const std::string bmp = z::test::Fixture(std::string(ZERKO_TESTDATA_DIR) + "/bmp/bmpsuite/g/rgb24.bmp");
  for (const std::string& file : LibrariesOpenedBy({kBin + "/zimg", "info", bmp})) {
    for (const char* heavy : {"ZImg", "libsqlite3", "libpng", "libjpeg"}) {
      EXPECT_EQ(file.find(heavy), std::string::npos) << file;
    }
  }
}

// Every library, those the codecs open later included, is looked for by an
// absolute path: an empty run-path entry would have the loader try names in
// the current folder, where anyone's library of that name would be taken.
TEST(ToolLibraries, NoLibraryIsLookedForInTheCurrentFolder) {
  const std::string png = z::test::MakeTempDir("search") + "/x.png";
  const std::string bmp = z::test::Fixture(std::string(ZERKO_TESTDATA_DIR) + "/bmp/bmpsuite/g/rgb24.bmp");
  const std::vector<std::vector<std::string>> runs = {
      {kBin + "/zimg", "formats"},
      {kBin + "/zimg", "convert", bmp, png},
      {kBin + "/zimg", "info", png},
  };
  for (const auto& argv : runs) {
    setenv("LD_DEBUG", "libs", 1);
    int status = -1;
    std::string log;
    z::test::CaptureCommand(argv, &status, &log);
    unsetenv("LD_DEBUG");
    ASSERT_EQ(status, 0) << argv[1] << ": " << log;
    int tries = 0;
    for (std::size_t at = log.find("trying file="); at != std::string::npos; at = log.find("trying file=", at + 1)) {
      ++tries;
      EXPECT_EQ(log[at + 12], '/') << argv[1] << ": " << log.substr(at, log.find('\n', at) - at);
    }
    EXPECT_GT(tries, 0) << argv[1];  // the loader's account was read
  }
}

}  // namespace
