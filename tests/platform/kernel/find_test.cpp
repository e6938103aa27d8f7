/*
 * Checks searching by pattern over a folder with known entries, the record filled for each entry,
 * and the separate matching of names against pattern lists. Most pattern cases go through Find,
 * which runs a whole search from first to last entry and returns the names as a set, because the
 * order of a folder listing is not fixed. Tests that look at the record itself call FindFirstFileW
 * directly and must close each search with FindClose.
 */
#include "platform/kernel/errors.h"
#include "platform/kernel/files.h"
#include "platform/kernel/find.h"
#include "platform/kernel/paths.h"
#include "platform/kernel/text.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace {

class FindTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host_ = z::test::MakeTempDir("find");
    // The names mix upper and lower case, a leading dot and a missing extension, and each file
    // holds five bytes. Any name added here must also go into the "*" and "*.*" rows.
    for (const char* name : {"Alpha.TXT", "beta.txt", "gamma.dat", "ZImgPng.dll", "zimgjpeg.DLL", ".hidden", "README"}) {
      std::ofstream(host_ + "/" + name) << "12345";
    }
    CreateDirectoryW((z::DevicePath(host_) + u"\\Sub").c_str(), nullptr);
  }

  // Names found for a pattern inside the folder; "!<error>" when the search fails.
  std::set<std::string> Find(const std::u16string& pattern) {
    WIN32_FIND_DATAW data;
    HANDLE search = FindFirstFileW((z::DevicePath(host_) + u"\\" + pattern).c_str(), &data);
    if (search == INVALID_HANDLE_VALUE) return {"!" + std::to_string(GetLastError())};
    std::set<std::string> names;
    // The first name comes from FindFirstFileW, so it is stored before the search is advanced.
    do {
      names.insert(z::Utf8FromWide(data.cFileName));
    } while (FindNextFileW(search, &data));
    // FindNextFileW also returns false on errors; this code tells a finished listing from a broken
    // one.
    EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
    EXPECT_TRUE(FindClose(search));
    return names;
  }

  std::string host_;
};

TEST_F(FindTest, MatchesPatternsWithoutRegardToCase) {
  const std::string notFound = "!" + std::to_string(ERROR_FILE_NOT_FOUND);
  // A pattern must cover the whole name, so "beta.tx" finds nothing. "*.*" also takes names
  // without a dot, such as README and Sub. "*a*a*" needs two of the letter, which beta.txt lacks.
  // The entries "." and ".." are not listed.
  const struct {
    std::u16string pattern;
    std::set<std::string> names;
  } cases[] = {
      {u"*.txt", {"Alpha.TXT", "beta.txt"}},
      {u"ZIMG*.DLL", {"ZImgPng.dll", "zimgjpeg.DLL"}},
      {u"?ETA.*", {"beta.txt"}},
      {u"*a*a*", {"Alpha.TXT", "gamma.dat"}},
      {u"*", {"Alpha.TXT", "beta.txt", "gamma.dat", "ZImgPng.dll", "zimgjpeg.DLL", ".hidden", "README", "Sub"}},
      {u"*.*", {"Alpha.TXT", "beta.txt", "gamma.dat", "ZImgPng.dll", "zimgjpeg.DLL", ".hidden", "README", "Sub"}},
      {u"readme", {"README"}},
      {u"nothing*", {notFound}},
      {u"beta.tx", {notFound}},
  };
  for (const auto& c : cases) EXPECT_EQ(Find(c.pattern), c.names) << z::Utf8FromWide(c.pattern);
}

TEST_F(FindTest, FillsTheFindRecord) {
  WIN32_FIND_DATAW data;
  HANDLE search = FindFirstFileW((z::DevicePath(host_) + u"\\gamma.dat").c_str(), &data);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(data.nFileSizeLow, 5u);
  EXPECT_EQ(data.nFileSizeHigh, 0u);
  EXPECT_NE(data.ftLastWriteTime.dwHighDateTime, 0u);
  FindClose(search);
  // The pattern finds Sub, so here too case is ignored and "?" stands for one character.
  search = FindFirstFileW((z::DevicePath(host_) + u"\\s?b").c_str(), &data);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_DIRECTORY);
  // A handle that was never given out is refused, and the open search still closes properly
  // afterwards.
  EXPECT_FALSE(CloseHandle(reinterpret_cast<HANDLE>(0x12345)));
  EXPECT_TRUE(FindClose(search));
  EXPECT_FALSE(FindClose(search));
}

TEST_F(FindTest, ReportsAMissingFolder) {
  WIN32_FIND_DATAW data;
  EXPECT_EQ(FindFirstFileW((z::DevicePath(host_) + u"\\none\\*").c_str(), &data), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

TEST_F(FindTest, SymbolicLinksShowTheirTargetAndTheReparseBit) {
  std::filesystem::create_directory_symlink(host_ + "/Sub", host_ + "/folder-link");
  // The target does not exist, so there is nothing to take further attributes from and only the
  // reparse bit remains.
  std::filesystem::create_symlink(host_ + "/missing", host_ + "/dangling");
  const std::u16string folder = z::DevicePath(host_);
  WIN32_FIND_DATAW data;
  HANDLE search = FindFirstFileW((folder + u"\\folder-link").c_str(), &data);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT);
  FindClose(search);
  search = FindFirstFileW((folder + u"\\dangling").c_str(), &data);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);  // listed, so that it can be deleted
  EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_REPARSE_POINT);
  FindClose(search);
  EXPECT_EQ(GetFileAttributesW((folder + u"\\folder-link").c_str()),
            FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT);
  EXPECT_EQ(GetFileAttributesW((folder + u"\\Sub").c_str()), FILE_ATTRIBUTE_DIRECTORY);
  // DeleteFileW refuses real folders, but a link to one is removed as a link and its target stays.
  EXPECT_TRUE(DeleteFileW((folder + u"\\folder-link").c_str()));
  EXPECT_TRUE(std::filesystem::is_directory(host_ + "/Sub"));
}

TEST(Find, ListsTheWindowsMountAtTheRoot) {
  WIN32_FIND_DATAW data;
  HANDLE search = FindFirstFileW(u"\\WIN*", &data);
  // The folder behind \Windows is set separately from the host root, so the root listing has to
  // supply this entry. It appears in its own case, not the pattern's.
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  EXPECT_EQ(std::u16string(data.cFileName), u"Windows");
  EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_DIRECTORY);
  FindClose(search);
}

TEST(PathMatchSpec, MatchesSpecLists) {
  // Patterns are separated by semicolons, and a space after one is skipped. "?" needs exactly one
  // character, so "a?c" rejects "ac". An empty name matches "*", but an empty pattern matches
  // nothing.
  const struct {
    const char16_t* name;
    const char16_t* patterns;
    bool match;
  } cases[] = {
      {u"photo.BMP", u"*.2bp;*.bmp", true}, {u"photo.2bp", u"*.2bp; *.bmp", true},
      {u"photo.jpg", u"*.2bp;*.bmp", false}, {u"noext", u"*.*", true},
      {u"a.b.c", u"*.c", true},            {u"abc", u"a?c", true},
      {u"ac", u"a?c", false},              {u"", u"*", true},
      {u"x", u"", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PathMatchSpecW(c.name, c.patterns) != FALSE, c.match) << z::Utf8FromWide(c.name);
  }
}

}  // namespace
