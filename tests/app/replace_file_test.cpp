// ReplaceFile: the new file takes the old one's place in one step.
#include <gtest/gtest.h>

#include "app/replace_file.h"
#include "tests/app/app_fixture.h"

namespace {
using z::test::Device;
using z::test::ReadFile;
using z::test::WriteFile;
namespace fs = std::filesystem;

// Runs ReplaceFile on real files and folders: a test lays out the source and perhaps a target
// through host paths, hands ReplaceFile the Device form of those paths, then reads the outcome
// back through the host. A move that succeeds has to leave the source's content under the target's
// name, and one that fails has to leave the file that was there as it was.
class Replace : public z::test::AppTest {};

TEST_F(Replace, FileReplacesAnExistingTarget) {
  WriteFile(folder + "/Screen001.tmp", "new picture");
  // The old content is longer than the new, so writing over it without cutting the file would
  // leave a tail and fail the comparison.
  WriteFile(folder + "/Screen001.png", "old picture, longer");
  ASSERT_TRUE(ReplaceFile(Device(folder + "/Screen001.tmp").c_str(), Device(folder + "/Screen001.png").c_str()));
  EXPECT_EQ(ReadFile(folder + "/Screen001.png"), "new picture");
  EXPECT_FALSE(fs::exists(folder + "/Screen001.tmp"));
}

TEST_F(Replace, FileMovesToAMissingTarget) {
  WriteFile(folder + "/a.tmp", "data");
  ASSERT_TRUE(ReplaceFile(Device(folder + "/a.tmp").c_str(), Device(folder + "/a.png").c_str()));
  EXPECT_EQ(ReadFile(folder + "/a.png"), "data");
}

TEST_F(Replace, FolderMoves) {
  fs::create_directories(folder + "/src/inner");
  ASSERT_TRUE(ReplaceFile(Device(folder + "/src").c_str(), Device(folder + "/dst").c_str()));
  EXPECT_TRUE(fs::is_directory(folder + "/dst/inner"));
  EXPECT_FALSE(fs::exists(folder + "/src"));
}

TEST_F(Replace, MissingSourceFailsAndKeepsTheTarget) {
  WriteFile(folder + "/keep.png", "old");
  EXPECT_FALSE(ReplaceFile(Device(folder + "/none.tmp").c_str(), Device(folder + "/keep.png").c_str()));
  EXPECT_EQ(ReadFile(folder + "/keep.png"), "old");
}

TEST_F(Replace, TargetInAnUnwritableFolderFailsAndKeepsTheSource) {
  WriteFile(folder + "/a.tmp", "data");
  EXPECT_FALSE(ReplaceFile(Device(folder + "/a.tmp").c_str(), u"\\sys\\a.png"));
  EXPECT_EQ(ReadFile(folder + "/a.tmp"), "data");
}

}  // namespace
