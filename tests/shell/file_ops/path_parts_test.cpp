// Joining and splitting paths, local and "http://", within MAX_PATH.
#include <gtest/gtest.h>

#include <string>

#include "platform/kernel/kernel.h"
#include "shell/path_parts.h"

namespace {

struct CombineCase {
  const char16_t* folder;
  const char16_t* name;
  const char16_t* expected;
};

TEST(CombinePath, JoinsWithOneSeparator) {
  const CombineCase cases[] = {
      {u"\\a\\b", u"c.png", u"\\a\\b\\c.png"},
      {u"\\a\\b\\", u"c.png", u"\\a\\b\\c.png"},
      {u"\\a\\b", u"\\x\\c.png", u"\\x\\c.png"},
      {u"", u"c.png", u"\\c.png"},
      {u"\\a", u"", u"\\a\\"},
      {u"http://host/dir", u"c.png", u"http://host/dir/c.png"},
      {u"HTTP://host/dir/", u"c.png", u"HTTP://host/dir/c.png"},
      {u"http://host/dir", u"/c.png", u"/c.png"},
  };
  for (const CombineCase& c : cases) {
    WCHAR out[MAX_PATH];
    ASSERT_EQ(CombinePath(out, c.folder, c.name), out);
    EXPECT_EQ(std::u16string(out), c.expected);
  }
}

// The folder is read from the same buffer that the result is written to, so the function must not
// clear or overwrite out before it has used the folder.
TEST(CombinePath, OutMayBeTheFolder) {
  WCHAR buffer[MAX_PATH] = u"\\a";
  CombinePath(buffer, buffer, u"b");
  EXPECT_EQ(std::u16string(buffer), u"\\a\\b");
}

TEST(CombinePath, ResultBeyondMaxPathFailsCleanly) {
  // 250 + 1 + 9 = 260 characters: one too many with the terminator.
  std::u16string folder(250, u'f');
  WCHAR out[MAX_PATH] = u"junk";
  // Failure is shown twice: the return value is null and out becomes empty, so no cut path is left
  // for use.
  EXPECT_EQ(CombinePath(out, folder.c_str(), u"123456789"), nullptr);
  EXPECT_EQ(out[0], 0);
  // 250 + 1 + 8 = 259 characters and the terminator fill the 260 places exactly, the longest
  // result that fits.
  EXPECT_EQ(CombinePath(out, folder.c_str(), u"12345678"), out);
  EXPECT_EQ(lstrlenW(out), 259);
}

// The last case has no backslash to replace after, so the path comes back unchanged and the new
// name is not used.
TEST(ReplaceFileName, ReplacesAfterTheLastBackslash) {
  struct Case {
    const char16_t* path;
    const char16_t* name;
    const char16_t* expected;
  } cases[] = {
      {u"\\a\\b\\c.png", u"d.bmp", u"\\a\\b\\d.bmp"},
      {u"\\a\\b\\c.png", u"\\x\\d.bmp", u"\\x\\d.bmp"},
      {u"c.png", u"d.bmp", u"c.png"},
  };
  for (const Case& c : cases) {
    WCHAR out[MAX_PATH];
    ASSERT_EQ(ReplaceFileName(out, c.path, c.name), out);
    EXPECT_EQ(std::u16string(out), c.expected);
  }
  // The name alone has 260 characters, which leaves no place for a terminator whatever folder
  // comes before it.
  std::u16string longName(MAX_PATH, u'n');
  WCHAR out[MAX_PATH] = u"junk";
  EXPECT_EQ(ReplaceFileName(out, u"\\a\\b", longName.c_str()), nullptr);
  EXPECT_EQ(out[0], 0);
}

TEST(GetFileNamePart, PointsAfterTheLastSeparator) {
  LPCWSTR path = u"\\a\\b\\c.png";
  // "\a\b\" takes five characters. The result points into the caller's text and is not a copy, so
  // it lasts only as long as that text.
  EXPECT_EQ(GetFileNamePart(path), path + 5);
  LPCWSTR address = u"http://host/d\\x/c.png";
  // Looking for a backslash alone would give "x/c.png" here.
  EXPECT_EQ(std::u16string(GetFileNamePart(address)), u"c.png");
  // Without a separator the answer is null, not the whole text.
  EXPECT_EQ(GetFileNamePart(u"c.png"), nullptr);
  EXPECT_EQ(GetFileNamePart(u""), nullptr);
  EXPECT_EQ(GetFileNamePart(nullptr), nullptr);
}

}  // namespace
