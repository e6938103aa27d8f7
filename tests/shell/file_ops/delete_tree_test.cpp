// Deleting trees: read-only files, links that must not be followed, trees
// deeper than a path buffer.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "shell/delete_tree.h"
#include "tests/shell/file_ops/file_ops_fixture.h"

namespace fs = std::filesystem;
using z::test::Device;
using z::test::WriteFile;

namespace {

class DeleteTreeTest : public ::testing::Test {
 protected:
  // Members are initialised in the order they are declared, so root_ must stay above tree_. Only
  // root_ exists on disk at first; each test that needs tree_ creates it itself.
  fs::path root_ = z::test::MakeTempDir("tree");
  fs::path tree_ = root_ / "tree";
};

TEST_F(DeleteTreeTest, MissingPathGivesZero) {
  EXPECT_FALSE(DeleteTree(Device(root_ / "missing").c_str()));
}

TEST_F(DeleteTreeTest, SingleFileAndEmptyFolder) {
  WriteFile(root_ / "file.txt", "x");
  EXPECT_TRUE(DeleteTree(Device(root_ / "file.txt").c_str()));
  EXPECT_FALSE(fs::exists(root_ / "file.txt"));
  fs::create_directory(tree_);
  EXPECT_TRUE(DeleteTree(Device(tree_).c_str()));
  EXPECT_FALSE(fs::exists(tree_));
}

TEST_F(DeleteTreeTest, NestedTreeWithReadOnlyAndUnicodeNames) {
  WriteFile(tree_ / "a.txt", "a");
  WriteFile(tree_ / "sub" / "\u00fcber" / "b.txt", "b");
  WriteFile(tree_ / "sub" / "\u65e5\u672c.txt", "c");
  // Owner read alone takes away the write permission, so the delete must also cope with a file
  // marked read-only.
  fs::permissions(tree_ / "a.txt", fs::perms::owner_read);
  EXPECT_TRUE(DeleteTree(Device(tree_).c_str()));
  EXPECT_FALSE(fs::exists(tree_));
}

TEST_F(DeleteTreeTest, LinksAreDeletedNeverFollowed) {
  fs::path outside = root_ / "outside";
  WriteFile(outside / "keep.txt", "keep");
  WriteFile(outside / "inner" / "keep2.txt", "keep");
  WriteFile(root_ / "lone.txt", "keep");
  WriteFile(tree_ / "own.txt", "x");
  // Three kinds of link are laid in the tree: to a folder with contents, to a read-only file, and
  // to a target that does not exist. A delete that followed the first would empty "outside".
  fs::create_directory_symlink(outside, tree_ / "folder-link");
  fs::create_symlink(root_ / "lone.txt", tree_ / "file-link");
  fs::create_symlink(root_ / "gone", tree_ / "dangling");
  fs::permissions(root_ / "lone.txt", fs::perms::owner_read);

  EXPECT_TRUE(DeleteTree(Device(tree_).c_str()));
  // symlink_status looks at the entry itself, so even a dangling link left under this name would
  // be noticed.
  EXPECT_FALSE(fs::exists(fs::symlink_status(tree_)));
  EXPECT_TRUE(fs::exists(outside / "keep.txt"));
  EXPECT_TRUE(fs::exists(outside / "inner" / "keep2.txt"));
  ASSERT_TRUE(fs::exists(root_ / "lone.txt"));
  // The file behind the link keeps its read-only mode.
  EXPECT_EQ(fs::status(root_ / "lone.txt").permissions() & fs::perms::owner_write, fs::perms::none);
}

TEST_F(DeleteTreeTest, TreeGivenAsALinkDeletesOnlyTheLink) {
  WriteFile(tree_ / "keep.txt", "keep");
  fs::create_directory_symlink(tree_, root_ / "link");
  EXPECT_TRUE(DeleteTree(Device(root_ / "link").c_str()));
  // A plain fs::exists on the link would follow it to tree_, which must still be there. Asking for
  // the status of the link itself shows that the link has gone.
  EXPECT_FALSE(fs::exists(fs::symlink_status(root_ / "link")));
  EXPECT_TRUE(fs::exists(tree_ / "keep.txt"));
}

TEST_F(DeleteTreeTest, TreeDeeperThanAPathBufferFailsCleanly) {
  // Folders of 40 characters: the deepest file lies beyond 260 characters.
  fs::path deep = tree_;
  std::string step(40, 'd');
  // Eight steps of 40 characters and a separator add 8 * 41 = 328 characters, so the path passes
  // 260 however short the temporary folder's own path is.
  for (int i = 0; i < 8; ++i) deep /= step;
  WriteFile(deep / "deep.txt", "x");
  WriteFile(tree_ / "shallow.txt", "x");
  // Without this guard the test could pass on a path that fits the buffer and prove nothing.
  ASSERT_GT(Device(deep / "deep.txt").size(), MAX_PATH);

  // Zero means that something was left behind, not that nothing was deleted: shallow.txt goes
  // although the call fails.
  EXPECT_FALSE(DeleteTree(Device(tree_).c_str()));
  EXPECT_FALSE(fs::exists(tree_ / "shallow.txt"));  // the rest is still tried
  EXPECT_TRUE(fs::exists(deep / "deep.txt"));        // beyond reach: left alone
}

}  // namespace
