// ReplaceFile puts a finished file in another's place in one step;
// TemporaryFile writes beside a target and renames over it when complete.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "io/replace_file.h"
#include "io/temporary_file.h"
#include "platform/kernel/kernel.h"
#include "tests/io/file_test_util.h"

namespace {
namespace fs = std::filesystem;

// The test framework builds a new fixture for every test, so a test starts in its own folder and
// can compare the full list of names. At gives a host path for checking results, DeviceAt the form
// that the functions under test take.
class Replace : public testing::Test {
 protected:
  std::string folder = z::test::MakeTempDir("replace");
  std::string At(const std::string& name) const { return folder + "/" + name; }
  std::u16string DeviceAt(const std::string& name) const { return Device(At(name)); }
  // The names in the folder, sorted.
  std::vector<std::string> Listed() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // Counts a short write as a failure, so a test goes on only with all its bytes in the file.
  bool Write(TemporaryFile& file, const std::string& bytes) {
    DWORD written = 0;
    return WriteFile(file.Handle(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
           written == bytes.size();
  }
};

using Names = std::vector<std::string>;

TEST_F(Replace, FileReplacesAnExistingTarget) {
  WriteHostFile(At("Screen001.tmp"), "new picture");
  // The old text is longer than the new one: were it overwritten in place, its tail would remain
  // behind the new bytes.
  WriteHostFile(At("Screen001.png"), "old picture, longer");
  ASSERT_TRUE(ReplaceFile(DeviceAt("Screen001.tmp").c_str(), DeviceAt("Screen001.png").c_str()));
  EXPECT_EQ(ReadHostFile(At("Screen001.png")), "new picture");
  EXPECT_EQ(Listed(), Names{"Screen001.png"});
}

TEST_F(Replace, FileMovesToAMissingTarget) {
  WriteHostFile(At("a.tmp"), "data");
  ASSERT_TRUE(ReplaceFile(DeviceAt("a.tmp").c_str(), DeviceAt("a.png").c_str()));
  EXPECT_EQ(ReadHostFile(At("a.png")), "data");
}

TEST_F(Replace, FolderMoves) {
  fs::create_directories(At("src/inner"));
  ASSERT_TRUE(ReplaceFile(DeviceAt("src").c_str(), DeviceAt("dst").c_str()));
  EXPECT_TRUE(fs::is_directory(At("dst/inner")));
  EXPECT_FALSE(fs::exists(At("src")));
}

TEST_F(Replace, MissingSourceFailsAndKeepsTheTarget) {
  WriteHostFile(At("keep.png"), "old");
  // A failed call must not have removed the target first, or the old picture would be lost with
  // nothing to take its place.
  EXPECT_FALSE(ReplaceFile(DeviceAt("none.tmp").c_str(), DeviceAt("keep.png").c_str()));
  EXPECT_EQ(ReadHostFile(At("keep.png")), "old");
}

TEST_F(Replace, TargetInAnUnwritableFolderFailsAndKeepsTheSource) {
  WriteHostFile(At("a.tmp"), "data");
  // Files cannot be created under this folder, so the move fails at the target's side and the
  // source must still be there.
  EXPECT_FALSE(ReplaceFile(DeviceAt("a.tmp").c_str(), u"\\sys\\a.png"));
  EXPECT_EQ(ReadHostFile(At("a.tmp")), "data");
}

TEST_F(Replace, TemporaryFileTakesTheTargetsPlaceOnlyWhenCommitted) {
  WriteHostFile(At("pic.png"), "old picture, longer");
  TemporaryFile file(DeviceAt("pic.png").c_str());
  ASSERT_TRUE(file.IsOpen());
  ASSERT_TRUE(Write(file, "new"));
  EXPECT_EQ(ReadHostFile(At("pic.png")), "old picture, longer");
  // The second name is the temporary file, which stands beside the target until Commit renames it.
  EXPECT_EQ(Listed().size(), 2u);
  ASSERT_TRUE(file.Commit());
  EXPECT_EQ(ReadHostFile(At("pic.png")), "new");
  EXPECT_EQ(Listed(), Names{"pic.png"});
}

TEST_F(Replace, TemporaryFileNotCommittedLeavesNothing) {
  WriteHostFile(At("pic.png"), "old");
  {
    // The inner block ends without a Commit, so the destructor has to remove the half-written
    // file. The second block repeats this for a target that does not exist, where no new.png may
    // appear either.
    TemporaryFile file(DeviceAt("pic.png").c_str());
    ASSERT_TRUE(Write(file, "half a pic"));
  }
  EXPECT_EQ(Listed(), Names{"pic.png"});
  EXPECT_EQ(ReadHostFile(At("pic.png")), "old");
  {
    TemporaryFile file(DeviceAt("new.png").c_str());
    ASSERT_TRUE(Write(file, "half a pic"));
  }
  EXPECT_EQ(Listed(), Names{"pic.png"});
}

// Unrelated files whose names look like temporary ones are never opened.
TEST_F(Replace, TemporaryNamesNeverCollide) {
  WriteHostFile(At("pic.tmp"), "someone else's");
  TemporaryFile first(DeviceAt("pic.png").c_str());
  // Both files are open at once for the same target, so the second has to find a name that neither
  // the first nor pic.tmp uses.
  TemporaryFile second(DeviceAt("pic.png").c_str());
  ASSERT_TRUE(first.IsOpen() && second.IsOpen());
  EXPECT_NE(std::u16string(first.Name()), std::u16string(second.Name()));
  EXPECT_EQ(ReadHostFile(At("pic.tmp")), "someone else's");
}

TEST_F(Replace, TemporaryFileInAMissingFolderTellsWhy) {
  TemporaryFile file(DeviceAt("missing/pic.png").c_str());
  EXPECT_FALSE(file.IsOpen());
  // The constructor cannot return a result, so the reason is left in the last error and is read
  // before Commit could change it.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  EXPECT_FALSE(file.Commit());
}

TEST_F(Replace, FailedCommitKeepsTheTargetAndTheReason) {
  fs::create_directories(At("pic.png"));  // a folder cannot be replaced by a file
  {
    TemporaryFile file(DeviceAt("pic.png").c_str());
    ASSERT_TRUE(Write(file, "new"));
    EXPECT_FALSE(file.Commit());
    // Set after the failed Commit and before the destructor runs at the closing brace. The
    // destructor still has to delete the temporary file, and that clean-up must leave the caller's
    // error code as it was.
    SetLastError(ERROR_DISK_FULL);
  }
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DISK_FULL));
  EXPECT_EQ(Listed(), Names{"pic.png"});
  EXPECT_TRUE(fs::is_directory(At("pic.png")));
}

}  // namespace
