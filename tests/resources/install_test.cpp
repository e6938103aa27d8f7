// The build installed into a temporary prefix, as `make install PREFIX=...`
// does, and removed again as `make uninstall` does.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;

// The component install writes its own manifest, so a real installation's
// install_manifest.txt in the build folder stays as it is.
const std::string kManifest = std::string(ZERKO_BINARY_DIR) + "/install_manifest_Unspecified.txt";

std::string ReadText(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Width and height from a PNG's IHDR chunk.
std::pair<int, int> PngSize(const fs::path& path) {
  const std::string data = ReadText(path);
  if (data.size() < 24 || data.compare(1, 3, "PNG") != 0) return {0, 0};
  auto word = [&](int at) {
    return (static_cast<unsigned char>(data[at]) << 24) | (static_cast<unsigned char>(data[at + 1]) << 16) |
           (static_cast<unsigned char>(data[at + 2]) << 8) | static_cast<unsigned char>(data[at + 3]);
  };
  return {word(16), word(20)};
}

void ExpectDesktopEntry(const fs::path& prefix) {
  const fs::path entry = prefix / "share/applications/zcapture.desktop";
  int status = -1;
  std::string err;
  const std::string out = z::test::CaptureCommand({"desktop-file-validate", entry.string()}, &status, &err);
  EXPECT_EQ(status, 0) << out << err;
  // Only hints are allowed: the entry is asked to stand in two main
  // categories, Graphics and Utility, which the validator merely remarks on.
  EXPECT_EQ((out + err).find("error:"), std::string::npos) << out << err;
  EXPECT_EQ((out + err).find("warning:"), std::string::npos) << out << err;
  const std::string text = ReadText(entry);
  const std::vector<std::string> lines = {"Name=Zerko Screen Capture", "Icon=zcapture", "Categories=Graphics;Utility;",
                                          "StartupWMClass=ZERKO_CAPTURE_CLASS",
                                          "Exec=" + (prefix / "bin/zcapture").string()};
  for (const std::string& line : lines) {
    EXPECT_NE(text.find("\n" + line + "\n"), std::string::npos) << line << " in\n" << text;
  }
  EXPECT_TRUE(fs::exists(prefix / "bin/zcapture"));
}

void ExpectIconsAndManualPages(const fs::path& prefix) {
  for (int size : {16, 32, 64}) {
    const std::string folder = std::to_string(size) + "x" + std::to_string(size);
    const fs::path icon = prefix / "share/icons/hicolor" / folder / "apps/zcapture.png";
    EXPECT_EQ(PngSize(icon), std::make_pair(size, size)) << icon;
  }
  EXPECT_NE(ReadText(prefix / "share/icons/hicolor/scalable/apps/zcapture.svg").find("<svg"), std::string::npos);
  for (const char* page : {"zcapture.1", "zimg.1", "zreg.1"}) {
    EXPECT_EQ(ReadText(prefix / "share/man/man1" / page).rfind(".TH ", 0), 0u) << page;
  }
}

// Run from another folder, the installed zimg finds the plug-ins beside it;
// the help file lies where the installed platform looks for "\Windows".
void ExpectRunsFromAnywhere(const fs::path& prefix) {
  int status = -1;
  const std::string zimg = (prefix / "bin/zimg").string();
  const std::string out = z::test::CaptureCommand({"/bin/sh", "-c", "cd / && exec \"$0\" formats", zimg}, &status);
  EXPECT_EQ(status, 0);
  EXPECT_NE(out.find("ZImgJpeg.dll"), std::string::npos) << out;
  EXPECT_NE(out.find("ZImgPng.dll"), std::string::npos) << out;
  for (const char* file : {"bin/zreg", "bin/PegHelp.exe", "bin/ZFileShell03.dll", "bin/libzplatform.so",
                           "share/lumorax/Windows/ZLumorax.htm"}) {
    EXPECT_TRUE(fs::exists(prefix / file)) << file;
  }
}

// One test, so that no two installs share the build folder's manifest at once.
TEST(Install, MakesADesktopProgramThatUninstallRemoves) {
  const fs::path prefix = z::test::MakeTempDir("prefix") + "/opt/lumorax";
  int status = -1;
  std::string err;
  z::test::CaptureCommand(
      {ZERKO_CMAKE, "--install", ZERKO_BINARY_DIR, "--prefix", prefix.string(), "--component", "Unspecified"}, &status,
      &err);
  ASSERT_EQ(status, 0) << err;
  {
    SCOPED_TRACE("desktop entry");
    ExpectDesktopEntry(prefix);
  }
  {
    SCOPED_TRACE("icons and manual pages");
    ExpectIconsAndManualPages(prefix);
  }
  {
    SCOPED_TRACE("running from anywhere");
    ExpectRunsFromAnywhere(prefix);
  }

  z::test::CaptureCommand(
      {ZERKO_CMAKE, "-DMANIFEST=" + kManifest, "-P", std::string(ZERKO_SOURCE_DIR) + "/cmake/Uninstall.cmake"}, &status,
      &err);
  ASSERT_EQ(status, 0) << err;
  std::vector<std::string> left;
  for (const auto& entry : fs::recursive_directory_iterator(prefix)) {
    if (!entry.is_directory()) left.push_back(entry.path().string());
  }
  EXPECT_TRUE(left.empty()) << testing::PrintToString(left);
  EXPECT_FALSE(fs::exists(prefix / "share/lumorax"));
}

}  // namespace
