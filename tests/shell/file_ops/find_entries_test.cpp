// Which entries a file list shows, folder tests and listings.
#include <gtest/gtest.h>

#include <set>

#include "shell/find_entries.h"
#include "tests/shell/file_ops/file_ops_fixture.h"

namespace fs = std::filesystem;
using z::test::Device;
using z::test::WriteFile;

namespace {

WIN32_FIND_DATAW Entry(const char16_t* name, DWORD attributes) {
  WIN32_FIND_DATAW entry{};
  entry.dwFileAttributes = attributes;
  // lstrcpyW checks no length, so a name must fit cFileName, terminator included.
  lstrcpyW(entry.cFileName, name);
  return entry;
}

// The dot entries are refused even with both switches off. skipRom drops entries with either ROM
// attribute. skipHidden drops hidden entries and also four system extensions in any letter case.
// The extension must match as a whole: "dll" has no dot and "x.dllx" is longer, so both are shown.
TEST(AcceptFindEntry, CaseTable) {
  struct Case {
    const char16_t* name;
    DWORD attributes;
    BOOL skipRom, skipHidden, expected;
  } cases[] = {
      {u".", FILE_ATTRIBUTE_DIRECTORY, 0, 0, 0},
      {u"..", FILE_ATTRIBUTE_DIRECTORY, 0, 0, 0},
      {u"a.png", FILE_ATTRIBUTE_NORMAL, 1, 1, 1},
      {u"rom.exe", FILE_ATTRIBUTE_INROM, 1, 0, 0},
      {u"rom.exe", FILE_ATTRIBUTE_ROMMODULE, 1, 0, 0},
      {u"rom.exe", FILE_ATTRIBUTE_INROM, 0, 0, 1},
      {u".profile", FILE_ATTRIBUTE_HIDDEN, 0, 1, 0},
      {u".profile", FILE_ATTRIBUTE_HIDDEN, 0, 0, 1},
      {u"codec.DLL", FILE_ATTRIBUTE_NORMAL, 0, 1, 0},
      {u"panel.cpl", FILE_ATTRIBUTE_NORMAL, 0, 1, 0},
      {u"video.Drv", FILE_ATTRIBUTE_NORMAL, 0, 1, 0},
      {u"help.htp", FILE_ATTRIBUTE_NORMAL, 0, 1, 0},
      {u"codec.dll", FILE_ATTRIBUTE_NORMAL, 0, 0, 1},
      {u"dll", FILE_ATTRIBUTE_NORMAL, 0, 1, 1},
      {u"x.dllx", FILE_ATTRIBUTE_NORMAL, 0, 1, 1},
  };
  for (const auto& c : cases) {
    WIN32_FIND_DATAW entry = Entry(c.name, c.attributes);
    EXPECT_EQ(AcceptFindEntry(&entry, c.skipRom, c.skipHidden), c.expected)
        << z::Utf8FromWide(c.name) << " " << c.skipRom << c.skipHidden;
  }
}

class FolderTest : public ::testing::Test {
 protected:
  fs::path root_ = z::test::MakeTempDir("find");
};

TEST_F(FolderTest, EmptinessAndSubfolders) {
  std::u16string folder = Device(root_);
  EXPECT_TRUE(IsFolderEmpty(folder.c_str()));
  EXPECT_FALSE(HasSubfolder(folder.c_str()));
  // A missing folder counts as empty, so TRUE does not prove that the folder exists.
  EXPECT_TRUE(IsFolderEmpty(Device(root_ / "missing").c_str()));
  WriteFile(root_ / "a.txt", "a");
  EXPECT_FALSE(IsFolderEmpty(folder.c_str()));
  // A plain file ends the emptiness but is not a subfolder; the two answers are independent.
  EXPECT_FALSE(HasSubfolder(folder.c_str()));
  fs::create_directory(root_ / "sub");
  EXPECT_TRUE(HasSubfolder(folder.c_str()));
}

TEST_F(FolderTest, FolderTooLongForItsPatternIsNeitherEmptyNorSearched) {
  // 258 characters + "\*" does not fit MAX_PATH with the terminator.
  std::u16string folder = u"\\" + std::u16string(257, u'x');
  // The path has 1 + 257 = 258 characters; with the pattern's two and the terminator it needs 261
  // places. The answer is then FALSE, the opposite of the answer for a missing folder, so FALSE
  // does not prove that there are contents.
  EXPECT_FALSE(IsFolderEmpty(folder.c_str()));
  EXPECT_FALSE(HasSubfolder(folder.c_str()));
}

TEST_F(FolderTest, ListFolderFiltersByPatternAndAttributes) {
  WriteFile(root_ / "one.png", "1");
  WriteFile(root_ / "two.PNG", "22");
  WriteFile(root_ / "three.bmp", "333");
  WriteFile(root_ / "\u00e9t\u00e9.png", "4");  // été.png
  fs::create_directory(root_ / "dir.png");
  std::u16string folder = Device(root_);

  DynArray list;
  // One Init serves both listings; Clear empties the list in between so that the second count
  // starts from zero.
  list.Init();
  // A mask with all bits set lets every kind of entry through, so the folder "dir.png" is listed
  // beside the files. The pattern ignores letter case, as "two.PNG" shows.
  ListFolder(&list, folder.c_str(), u"*.png", 0xFFFFFFFF);
  std::set<std::u16string> names;
  // Collected in a set because the order in which a folder yields its entries is not part of the
  // test.
  for (int i = 0; i < list.count; ++i) names.insert(list.At<WIN32_FIND_DATAW>(i)->cFileName);
  EXPECT_EQ(names, (std::set<std::u16string>{u"one.png", u"two.PNG", u"\u00e9t\u00e9.png", u"dir.png"}));
  list.Clear(sizeof(WIN32_FIND_DATAW));

  ListFolder(&list, folder.c_str(), u"*", FILE_ATTRIBUTE_DIRECTORY);
  // With the folder bit alone as mask the files drop out. A count of one also shows that "." and
  // ".." are not listed.
  ASSERT_EQ(list.count, 1);
  EXPECT_EQ(std::u16string(list.At<WIN32_FIND_DATAW>(0)->cFileName), u"dir.png");
  list.Clear(sizeof(WIN32_FIND_DATAW));
}

TEST_F(FolderTest, SizeAndExistenceByFind) {
  WriteFile(root_ / "data.bin", std::string(1234, 'x'));
  std::u16string file = Device(root_ / "data.bin");
  EXPECT_EQ(GetFileSizeByFind(file.c_str()), 1234u);
  // Zero stands for a missing file, so a caller cannot tell it from an empty one by the size.
  EXPECT_EQ(GetFileSizeByFind(Device(root_ / "none.bin").c_str()), 0u);
  WIN32_FIND_DATAW entry{};
  // The path may hold a wildcard; the entry then receives the real name of the match.
  EXPECT_TRUE(FindFileExists(Device(root_ / "*.bin").c_str(), &entry));
  EXPECT_EQ(std::u16string(entry.cFileName), u"data.bin");
  EXPECT_FALSE(FindFileExists(Device(root_ / "*.png").c_str(), &entry));
}

}  // namespace
