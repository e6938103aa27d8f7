// File-type registration in the classes root, undoing it, and which
// program opens a file (the registry first, then the desktop, read only).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/kernel/kernel.h"
#include "shell/file_types.h"
#include "shell/regkey.h"
#include "tests/support/test_support.h"

namespace fs = std::filesystem;

namespace {

// A value of the classes root; "<none>" when it cannot be read.
std::u16string Value(LPCWSTR key, LPCWSTR name = nullptr) {
  WCHAR text[300];
  if (!ReadRegString(HKEY_CLASSES_ROOT, key, name, text, 300)) return u"<none>";
  return text;
}

bool KeyExists(LPCWSTR key) {
  // With a null base path, the key given to Open is taken directly from the classes root. FALSE
  // opens without creating, so the question leaves no key behind.
  RegKey regKey(nullptr, HKEY_CLASSES_ROOT);
  return regKey.Open(key, FALSE) != 0;
}

class FileTypes : public ::testing::Test {
 protected:
  // The program must be a real file, because registration refuses a full path that leads nowhere.
  // Its contents do not matter.
  void SetUp() override {
    folder_ = z::test::MakeTempDir("types");
    std::ofstream(folder_ + "/viewer.exe") << "x";
    program_ = z::DevicePath(folder_ + "/viewer.exe");
  }
  std::string folder_;
  std::u16string program_;
};

TEST_F(FileTypes, OwnClassKeepsTheFirstEarlierAssociationAndUndoingRestoresIt) {
  // Sets up the state left by another program: a class as the default value and a content type
  // beside it.
  WriteRegString(HKEY_CLASSES_ROOT, u".jpg", nullptr, u"jpegfile");
  WriteRegString(HKEY_CLASSES_ROOT, u".jpg", u"Content Type", u"image/jpeg");

  // The upper-case extension reaches the same key, and the class name is built in lower case,
  // while the description uses upper case: "Zerko_jpgfile" and "JPG File".
  ASSERT_TRUE(RegisterFileType(u".JPG", program_.c_str(), TRUE, nullptr, 3));
  EXPECT_EQ(Value(u".jpg"), u"Zerko_jpgfile");
  EXPECT_EQ(Value(u".jpg", u"ZerkoLXBackup"), u"jpegfile");
  EXPECT_EQ(Value(u".jpg", u"ZerkoTypeBackup"), u"image/jpeg");
  // The content type is moved to its backup, not copied; the extension keeps none while our class
  // is in place.
  EXPECT_EQ(Value(u".jpg", u"Content Type"), u"<none>");
  EXPECT_EQ(Value(u"Zerko_jpgfile"), u"JPG File");
  // The icon number 3 is written as -3 after the comma.
  EXPECT_EQ(Value(u"Zerko_jpgfile\\DefaultIcon"), program_ + u",-3");
  EXPECT_TRUE(KeyExists(u"Zerko_jpgfile\\Shell\\Open"));
  EXPECT_EQ(Value(u"Zerko_jpgfile\\Shell\\Open\\Command"), program_ + u" \"%1\"");

  // A second registration writes no backup over the first.
  ASSERT_TRUE(RegisterFileType(u".jpg", program_.c_str(), TRUE, u"Picture", 3));
  // By now the current class is our own. Backing it up again would replace "jpegfile" with
  // "Zerko_jpgfile", and undoing could no longer restore the earlier program.
  EXPECT_EQ(Value(u".jpg", u"ZerkoLXBackup"), u"jpegfile");
  EXPECT_EQ(Value(u"Zerko_jpgfile"), u"Picture");

  // TRUE says that an earlier class was put back. Both backups and our class key go in the same
  // step, so a second call finds nothing to do and gives FALSE.
  EXPECT_TRUE(UnregisterFileType(u".jpg"));
  EXPECT_EQ(Value(u".jpg"), u"jpegfile");
  EXPECT_EQ(Value(u".jpg", u"Content Type"), u"image/jpeg");
  EXPECT_EQ(Value(u".jpg", u"ZerkoLXBackup"), u"<none>");
  EXPECT_EQ(Value(u".jpg", u"ZerkoTypeBackup"), u"<none>");
  EXPECT_FALSE(KeyExists(u"Zerko_jpgfile"));
  EXPECT_FALSE(UnregisterFileType(u".jpg"));  // nothing of ours left
}

TEST_F(FileTypes, UndoingWithoutAnEarlierClassRemovesBothKeys) {
  ASSERT_TRUE(RegisterFileType(u".zpic", program_.c_str(), TRUE, nullptr, 0));
  // FALSE although both keys are removed: the result tells whether an earlier class was restored,
  // not whether anything was undone.
  EXPECT_FALSE(UnregisterFileType(u".zpic"));
  EXPECT_FALSE(KeyExists(u".zpic"));
  EXPECT_FALSE(KeyExists(u"Zerko_zpicfile"));
}

TEST_F(FileTypes, UndoingKeepsAContentTypeThatHadNoClass) {
  WriteRegString(HKEY_CLASSES_ROOT, u".ztyp", u"Content Type", u"image/x-ztyp");
  ASSERT_TRUE(RegisterFileType(u".ztyp", program_.c_str(), TRUE, nullptr, 0));
  EXPECT_EQ(Value(u".ztyp", u"Content Type"), u"<none>");
  // Only a content type was there before. It is put back and its backup removed, yet the result is
  // FALSE because there was no class to restore. The extension's key must survive here, unlike in
  // the test before, since it holds that value again.
  EXPECT_FALSE(UnregisterFileType(u".ztyp"));
  EXPECT_EQ(Value(u".ztyp", u"Content Type"), u"image/x-ztyp");
  EXPECT_EQ(Value(u".ztyp"), u"<none>");
  EXPECT_EQ(Value(u".ztyp", u"ZerkoTypeBackup"), u"<none>");
  EXPECT_FALSE(KeyExists(u"Zerko_ztypfile"));
}

TEST_F(FileTypes, PlainClassHasNoBackup) {
  WriteRegString(HKEY_CLASSES_ROOT, u".zpl", nullptr, u"other");
  // With FALSE the class is named without our prefix, and the earlier "other" is overwritten with
  // no backup. Undoing therefore has nothing to restore.
  ASSERT_TRUE(RegisterFileType(u".zpl", program_.c_str(), FALSE, nullptr, 1));
  EXPECT_EQ(Value(u".zpl"), u"zplfile");
  EXPECT_EQ(Value(u".zpl", u"ZerkoLXBackup"), u"<none>");
  EXPECT_EQ(Value(u"zplfile"), u"ZPL File");
  EXPECT_FALSE(UnregisterFileType(u".zpl"));
}

TEST_F(FileTypes, ProgramsThatAreRefused) {
  // A folder whose name ends like a program's, so a check of the name or of mere existence would
  // accept it.
  fs::create_directory(folder_ + "/dir.exe");
  std::ofstream(folder_ + "/script.bat") << "x";
  const struct {
    std::u16string program;
    BOOL accepted;
  } cases[] = {
      {program_, 1},
      {z::DevicePath(folder_ + "/dir.exe"), 0},
      {z::DevicePath(folder_ + "/missing.exe"), 0},
      {z::DevicePath(folder_ + "/script.bat"), 0},
      {u"relative.exe", 1},
      {u"noextension", 0},
  };
  // A program with a full path must be an existing .exe file. "relative.exe" is accepted although
  // this test creates no such file, since a bare name carries no folder to look in. A name with no
  // extension is refused.
  for (const auto& c : cases) {
    EXPECT_EQ(RegisterFileType(u".zref", c.program.c_str(), FALSE, nullptr, 0), c.accepted)
        << z::Utf8FromWide(c.program);
  }
}

TEST_F(FileTypes, AssociatedProgramFromTheRegistry) {
  // The space in the name forces quotes around the program in the stored command. Without them the
  // path would seem to end at "my".
  std::ofstream(folder_ + "/my viewer.exe") << "x";
  const std::u16string spaced = z::DevicePath(folder_ + "/my viewer.exe");
  ASSERT_TRUE(RegisterFileType(u".zsp", spaced.c_str(), TRUE, nullptr, 0));
  EXPECT_EQ(Value(u"Zerko_zspfile\\Shell\\Open\\Command"), u"\"" + spaced + u"\" \"%1\"");
  WCHAR out[MAX_PATH] = u"junk";
  // The picture itself does not exist; its extension is enough. The lookup takes the program out
  // of the command again, without the quotes and the "%1" argument.
  ASSERT_TRUE(GetAssociatedProgram(u"\\some\\picture.zsp", out));
  EXPECT_EQ(std::u16string(out), spaced);
  // A null out asks only whether there is a program.
  EXPECT_TRUE(GetAssociatedProgram(u"picture.zsp", nullptr));

  // A program named without a path is found in the Windows folder.
  z::SetWindowsFolder(folder_);
  ASSERT_TRUE(RegisterFileType(u".zwn", u"viewer.exe", FALSE, nullptr, 0));
  ASSERT_TRUE(GetAssociatedProgram(u"x.zwn", out));
  EXPECT_EQ(std::u16string(out), u"\\Windows\\viewer.exe");
  // The Windows folder is a setting of the whole process, so it is reset to keep it from reaching
  // later tests.
  z::SetWindowsFolder("");
}

TEST_F(FileTypes, NoClassAndNothingFromTheDesktopGivesZero) {
  WCHAR out[MAX_PATH] = u"junk";
  EXPECT_FALSE(GetAssociatedProgram(u"file.zzqqnone", out));
  // The buffer is emptied on failure, so the earlier text cannot be mistaken for a program.
  EXPECT_EQ(out[0], 0);
}

TEST_F(FileTypes, DesktopDefaultApplicationWhenTheRegistryHasNone) {
  const std::string home = getenv("HOME");
  const std::string data = home + "/.local/share";
  const std::string config = home + "/.config";
  fs::create_directories(data + "/mime");
  fs::create_directories(data + "/applications");
  // Each globs2 line holds a weight, a MIME type and a name pattern. This one ties *.zkt to the
  // test type, which mimeapps.list below then ties to the application.
  std::ofstream(data + "/mime/globs2") << "# test types\n80:application/x-zerko-test:*.zkt\n";
  std::ofstream(data + "/applications/zerko-test.desktop")
      << "[Desktop Entry]\nType=Application\nName=Zerko test\nExec=" << folder_ << "/viewer.exe %f\n";
  const std::string mimeapps = "[Default Applications]\napplication/x-zerko-test=zerko-test.desktop\n";
  std::ofstream(config + "/mimeapps.list") << mimeapps;
  // The desktop names only applications whose program can run.
  fs::permissions(folder_ + "/viewer.exe", fs::perms::owner_exec, fs::perm_options::add);

  WCHAR out[MAX_PATH];
  // This lookup must come before the registration below: once the registry knows .zkt, it answers
  // first and the desktop is not reached. The upper-case extension still matches "*.zkt", and the
  // "%f" of the Exec line is not part of the result.
  ASSERT_TRUE(GetAssociatedProgram(u"\\docs\\file.ZKT", out));
  EXPECT_EQ(std::u16string(out), program_);

  // Registering a type of ours never touches the desktop's defaults.
  ASSERT_TRUE(RegisterFileType(u".zkt", program_.c_str(), TRUE, nullptr, 0));
  std::ifstream list(config + "/mimeapps.list");
  // The whole file is compared, so an added line would be noticed as well as a changed default.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(list), {}), mimeapps);
}

}  // namespace
