// Naming of capture files: the next free ScreenNNN in the last used folder
// with the last used format's extension.
#include <gtest/gtest.h>

#include "app/capture_name.h"
#include "tests/app/app_fixture.h"

namespace {
using z::test::Device;

// CaptureCounter is global and outlives a test, so each test starts it at 0, with the last used
// folder set to the test's own.
class CaptureName : public z::test::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    CaptureCounter = 0;
    SetSetting(kLastFolderValue, Device(folder).c_str());
  }
  std::u16string Name(DWORD* quality = nullptr) {
    // Stands in for tests that do not look at the quality.
    DWORD q = 95;
    WCHAR path[MAX_PATH] = {};
    MakeCaptureFileName(path, quality ? quality : &q);
    return path;
  }
  std::u16string In(const std::u16string& name) { return Device(folder) + u"\\" + name; }
  void Touch(const std::string& name) { z::test::WriteFile(folder + "/" + name, "x"); }
};

TEST_F(CaptureName, NumbersAndExtensions) {
  struct Case {
    std::vector<std::string> present;
    const char16_t* last_format;  // null: not stored
    std::u16string expected;
  } cases[] = {
      {{}, nullptr, u"Screen001.png"},
      {{}, u"jpg", u"Screen001.jpg"},
      {{}, u"bmp", u"Screen001.bmp"},
      {{"Screen001.jpg"}, u"png", u"Screen002.png"},
      {{"Screen001.bmp", "Screen002.png", "Screen003.jpg"}, u"bmp", u"Screen004.bmp"},
      {{"Screen002.png"}, nullptr, u"Screen001.png"},
      // A format of eight characters or more cannot be read and leaves "png".
      {{}, u"abcdefgh", u"Screen001.png"},
      // A format the tool does not probe by itself is looked for too.
      {{"Screen001.tif"}, u"tif", u"Screen002.tif"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    for (const std::string& name : c.present) Touch(name);
    RegKey settings(kCaptureSettingsKey, HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(settings.Open(nullptr, true));
    if (c.last_format) {
      settings.SetString(kLastFormatValue, c.last_format);
    } else {
      // The settings key is kept between cases, so the format of the case before would otherwise
      // still apply.
      settings.DeleteValue(kLastFormatValue);
    }
    // The previous call moved the counter on; after the case ending in 004, the next one would
    // otherwise start at 005.
    CaptureCounter = 0;
    EXPECT_EQ(Name(), In(c.expected)) << z::Utf8FromWide(c.expected);
  }
}

// No file is created between the calls, so the step to 002 comes from the counter alone.
TEST_F(CaptureName, CounterIsNeverResetWithinARun) {
  EXPECT_EQ(Name(), In(u"Screen001.png"));
  EXPECT_EQ(Name(), In(u"Screen002.png"));
  EXPECT_EQ(CaptureCounter, 2);
}

// The counter holds the last number given out, so 999 leads to 1000; three digits are a minimum
// width.
TEST_F(CaptureName, NumbersAbove999HaveFourDigits) {
  CaptureCounter = 999;
  EXPECT_EQ(Name(), In(u"Screen1000.png"));
}

// With the counter at 8191 the first candidate is 8192. It is taken, and the call fails instead of
// trying 8193.
TEST_F(CaptureName, EveryNumberTakenIsReported) {
  CaptureCounter = 8191;
  Touch("Screen8192.png");
  WCHAR path[MAX_PATH];
  DWORD quality = 95;
  EXPECT_FALSE(MakeCaptureFileName(path, &quality));
}

// Without a stored quality the caller's 95 is left as it was; a stored 40 replaces it.
TEST_F(CaptureName, QualityComesFromTheSettings) {
  DWORD quality = 95;
  Name(&quality);
  EXPECT_EQ(quality, 95u);
  SetSetting(kLastQualityValue, DWORD{40});
  Name(&quality);
  EXPECT_EQ(quality, 40u);
}

TEST_F(CaptureName, MissingLastFolderFallsBackToTheDefaultWhichIsCreated) {
  const std::string documents = std::string(getenv("HOME")) + "/Documents";
  std::filesystem::create_directories(documents);
  std::filesystem::remove_all(documents + "/Captures");
  // The folder "gone" is never created, so the stored path is valid text that leads nowhere.
  SetSetting(kLastFolderValue, Device(folder + "/gone").c_str());
  WCHAR expected_folder[MAX_PATH];
  GetDefaultCaptureFolder(expected_folder);
  EXPECT_EQ(Name(), std::u16string(expected_folder) + u"\\Screen001.png");
  EXPECT_TRUE(std::filesystem::is_directory(z::HostPath(expected_folder)));
  // The registry keeps the old value until the next write.
  EXPECT_EQ(GetString(kLastFolderValue), Device(folder + "/gone"));
}

TEST_F(CaptureName, DefaultFolderIsCreatedOneLevelDeepOnly) {
  WCHAR documents[MAX_PATH];
  GetDefaultCaptureFolder(documents);
  const std::string captures = z::HostPath(documents);
  const std::string parent = std::filesystem::path(captures).parent_path();
  // Guards the recursive delete below: the test ends here unless the parent lies under the tests'
  // temporary root.
  ASSERT_EQ(parent.rfind(z::test::TempRoot(), 0), 0u) << parent;
  std::filesystem::remove_all(parent);
  RegKey settings(nullptr, HKEY_LOCAL_MACHINE);
  // Drops the last folder stored by SetUp, so that the default is used. Both it and its parent are
  // now absent, and creating one level cannot succeed.
  settings.DeleteSubKey(kCaptureSettingsKey);
  Name();
  EXPECT_FALSE(std::filesystem::exists(captures));
}

// The root already ends in the backslash that other folders need before the file name. The unusual
// extension makes it unlikely that a file in the real root has taken 001.
TEST_F(CaptureName, RootFolderGetsNoDoubleBackslash) {
  SetSetting(kLastFolderValue, u"\\");
  SetSetting(kLastFormatValue, u"qqq");
  EXPECT_EQ(Name(), u"\\Screen001.qqq");
}

}  // namespace
