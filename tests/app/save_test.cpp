// Saving a capture: the settings stored, the file written through a
// temporary file of its own, failures reported with the texts of the error codes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "app/message_texts.h"
#include "app/save_capture.h"
#include "imaging/core/image.h"
#include "imaging/core/img_error_text.h"
#include "tests/app/app_fixture.h"

namespace {
using z::test::Device;
using z::test::ReadFile;
using z::test::WriteFile;
namespace fs = std::filesystem;

// Saves a small 24-bit image through WriteImageFile into the fixture's folder and checks both the
// result code and what is left on disk, since a failed save must leave neither a partial target
// nor a temporary file. Further tests cover the error texts, which depend on the thread's last
// error as well as on the code, the program's strings, and the settings that StoreCaptureSettings
// derives from a path. The odd width makes row padding count in the expected file size.
constexpr int kWidth = 33;
constexpr int kHeight = 17;
// The file and info headers take 54 bytes, and each row is padded to a multiple of four: 33 * 3 =
// 99 bytes become 100, so the file has 54 + 17 * 100 = 1754 bytes.
constexpr size_t kBmpSize = 54 + kHeight * ((kWidth * 3 + 3) / 4 * 4);

class Save : public z::test::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    // A fatal failure here keeps the test body from running, so the tests can rely on an image
    // with pixels.
    ASSERT_TRUE(image.Create(kWidth, kHeight, 24, nullptr, 0));
    std::memset(image.bits.bits, 0x5A, static_cast<size_t>(image.stride) * kHeight);
  }
  ImgError Write(const std::string& name) {
    return WriteImageFile(Device(folder + "/" + name).c_str(), &image, 95);
  }
  using Names = std::vector<std::string>;
  // The names come sorted because a directory iterator gives no fixed order. Comparing the whole
  // list also catches a leftover temporary file, whatever its name.
  Names FolderNames() const {
    Names names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  Image image;
};

TEST_F(Save, NewFileIsWrittenWhole) {
  ASSERT_EQ(Write("Screen001.bmp"), IMGERR_OK);
  const std::string bytes = ReadFile(folder + "/Screen001.bmp");
  EXPECT_EQ(bytes.size(), kBmpSize);
  EXPECT_EQ(bytes.substr(0, 2), "BM");
  EXPECT_EQ(FolderNames(), Names{"Screen001.bmp"});
}

// A file named like the old temporary name belongs to someone else.
TEST_F(Save, ExistingFileIsReplacedAndAnUnrelatedTmpFileIsLeftAlone) {
  // Three times the size of the new file, so that an old tail left behind would show in the size
  // check.
  WriteFile(folder + "/Screen001.bmp", std::string(kBmpSize * 3, 'o'));
  WriteFile(folder + "/Screen001.tmp", "not ours");
  ASSERT_EQ(Write("Screen001.bmp"), IMGERR_OK);
  EXPECT_EQ(ReadFile(folder + "/Screen001.bmp").size(), kBmpSize);
  EXPECT_EQ(ReadFile(folder + "/Screen001.tmp"), "not ours");
  EXPECT_EQ(FolderNames(), (Names{"Screen001.bmp", "Screen001.tmp"}));
}

TEST_F(Save, FailedSaveKeepsTheOldFileAndRemovesTheTemporary) {
  WriteFile(folder + "/Screen001.bmp", "old");
  image.Empty(true);  // nothing to save: the codec fails
  EXPECT_NE(Write("Screen001.bmp"), IMGERR_OK);
  EXPECT_EQ(ReadFile(folder + "/Screen001.bmp"), "old");
  EXPECT_EQ(FolderNames(), Names{"Screen001.bmp"});
}

TEST_F(Save, FailedSaveOfANewNameLeavesNothing) {
  image.Empty(true);
  EXPECT_NE(Write("Screen001.bmp"), IMGERR_OK);
  EXPECT_TRUE(fs::is_empty(folder));
}

TEST_F(Save, UnknownOrUnwritableFormatIsUnsupported) {
  EXPECT_EQ(Write("notes.txt"), IMGERR_SAVE_UNSUPPORTED);
  EXPECT_EQ(Write("noextension"), IMGERR_SAVE_UNSUPPORTED);
  // An unsupported name has to be turned down without leaving even a temporary file.
  EXPECT_TRUE(fs::is_empty(folder));
}

TEST_F(Save, UnwritableFolderGivesCreateFailedWithTheReason) {
  EXPECT_EQ(WriteImageFile(u"\\sys\\Screen001.bmp", &image, 95), IMGERR_CREATE_FAILED);
  WCHAR text[256];
  // The code only says that creation failed; the words after the colon come from the last error.
  // GetErrorText therefore has to follow the failed save before another call changes that value.
  GetErrorText(IMGERR_CREATE_FAILED, text, 256);
  EXPECT_EQ(std::u16string(text), u"The image file could not be created: permission denied.");

  EXPECT_EQ(Write("missing/Screen001.bmp"), IMGERR_CREATE_FAILED);
  GetErrorText(IMGERR_CREATE_FAILED, text, 256);
  EXPECT_EQ(std::u16string(text), u"The image file could not be created: the folder does not exist.");
}

TEST_F(Save, AReadOnlyDiskIsToldApartFromAMissingPermission) {
  const struct {
    DWORD reason;
    std::u16string text;
  } cases[] = {
      {ERROR_WRITE_PROTECT, u"The image file could not be created: the disk is read-only."},
      {ERROR_ACCESS_DENIED, u"The image file could not be created: permission denied."},
      {ERROR_DISK_FULL, u"The image file could not be created: the disk is full."},
  };
  for (const auto& c : cases) {
    WCHAR text[256];
    // Set anew right before each text is asked for, as the same code gives a different text for
    // each reason.
    SetLastError(c.reason);
    GetErrorText(IMGERR_CREATE_FAILED, text, 256);
    EXPECT_EQ(std::u16string(text), c.text) << c.reason;
  }
}

TEST_F(Save, TheFailureBoxNamesTheFileAsTheHostShowsIt) {
  SetLastError(ERROR_PATH_NOT_FOUND);
  // The path goes in as a device path, while the second line of the message has to show the host's
  // form of it.
  EXPECT_EQ(SaveErrorText(IMGERR_CREATE_FAILED, Device(folder + "/missing/shot.png").c_str()),
            u"The image file could not be created: the folder does not exist.\n" +
                z::WideFromUtf8(folder + "/missing/shot.png"));
}

TEST_F(Save, ErrorTextsComeFromTheProgramsStringTable) {
  int count = 0;
  const ImgErrorText* texts = ImgErrorTexts(&count);
  WCHAR text[256];
  for (int i = 0; i < count; ++i) {
    // GetErrorText returns the first character of the text, not its length, and 0 when there is no
    // text, as for IMGERR_OK below.
    EXPECT_EQ(GetErrorText(texts[i].code, text, 256), texts[i].text[0]);
    EXPECT_EQ(std::u16string(text), texts[i].text) << texts[i].stringId;
  }
  EXPECT_EQ(GetErrorText(IMGERR_OK, text, 256), 0);
  GetErrorText(0x20000015, text, 256);
  EXPECT_NE(text[0], 0);  // any other code gets the shell library's text
}

TEST_F(Save, ProgramStrings) {
  EXPECT_EQ(std::u16string(LoadResString(IDS_APP_TITLE)), u"Zerko Screen Capture");
  EXPECT_EQ(std::u16string(LoadResString(IDS_SAVED_VIEW_QUESTION)),
            u"Captured screen was saved successfully.\n\nDo you wish to view it?");
  EXPECT_EQ(std::u16string(LoadResString(IDS_CAPTURE_FAILED)), u"Screen capture failed.");
  EXPECT_EQ(std::u16string(LoadResString(IDS_ERROR_CAPTION)), u"");
  // Room for five characters and the terminator, so the title is cut to its first word.
  WCHAR small[6];
  EXPECT_EQ(std::u16string(LoadResString(IDS_APP_TITLE, nullptr, small, 6)), u"Zerko");
}

// The folder is the part before the last backslash, with the root keeping its own, and the format
// is the extension as written. The quality is stored for "JPG" but not for "png", "jpeg" or a name
// without extension.
TEST_F(Save, SettingsStoredFromThePath) {
  struct Case {
    std::u16string path;
    DWORD quality;
    std::u16string folder, format;
    bool quality_stored;
  } cases[] = {
      {u"\\home\\ann\\shot.png", 80, u"\\home\\ann", u"png", false},
      {u"\\shot.JPG", 70, u"\\", u"JPG", true},
      {u"\\home\\x.jpeg", 60, u"\\home", u"jpeg", false},
      {u"\\home\\noext", 50, u"\\home", u"<missing>", false},
  };
  for (const Case& c : cases) {
    // The key is deleted before each case, since a value stored by an earlier one would hide that
    // this one stored nothing.
    RegKey(nullptr, HKEY_LOCAL_MACHINE).DeleteSubKey(kCaptureSettingsKey);
    StoreCaptureSettings(c.path.c_str(), c.quality);
    EXPECT_EQ(GetString(kLastFolderValue), c.folder);
    EXPECT_EQ(GetString(kLastFormatValue), c.format);
    DWORD quality = 0;
    EXPECT_EQ(GetDword(kLastQualityValue, &quality), c.quality_stored);
    if (c.quality_stored) {
      EXPECT_EQ(quality, c.quality);
    }
  }
  RegKey(nullptr, HKEY_LOCAL_MACHINE).DeleteSubKey(kCaptureSettingsKey);
  StoreCaptureSettings(u"nobackslash.png", 1);
  // A path without a backslash names no folder, so none is stored.
  EXPECT_EQ(GetString(kLastFolderValue), u"<missing>");
}

}  // namespace
