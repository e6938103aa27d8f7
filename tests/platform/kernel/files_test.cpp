/*
 * Checks the file layer against real files on the host. Most tests act on a fresh folder through
 * device paths and handles, then check the outcome from two sides: the return value and last error
 * of the call, and the file itself as the host's own streams see it. Steps inside a test build on
 * each other, since a file made, moved or locked early is used again further down. The last error
 * is read straight after the call it belongs to, because a later call may replace it.
 */
#include "platform/kernel/errors.h"
#include "platform/kernel/files.h"
#include "platform/kernel/modules.h"
#include "platform/kernel/paths.h"
#include "platform/kernel/text.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace {

// A fresh folder, seen through device paths.
class FilesTest : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture object for each test, so short names such as "x" can recur
  // between tests without meeting.
  void SetUp() override { host_ = z::test::MakeTempDir("files"); }

  // The join uses a host slash before the conversion, so nested names are written as "one/file".
  std::u16string Device(const std::string& name) const { return z::DevicePath(host_ + "/" + name); }
  std::string Host(const std::string& name) const { return host_ + "/" + name; }

  // The stream is a temporary that closes at the end of the statement, so the content is in the
  // file before the next call opens it.
  void Write(const std::string& name, const std::string& content) const {
    std::ofstream(Host(name), std::ios::binary) << content;
  }
  // A missing file reads as an empty string, just like an empty one; use Exists to tell them
  // apart.
  std::string Read(const std::string& name) const {
    std::ifstream in(Host(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // F_OK asks only whether the name is there, not whether it may be read or written.
  bool Exists(const std::string& name) const { return access(Host(name).c_str(), F_OK) == 0; }

  std::string host_;
};

// Runs each disposition once on a missing file and once on a file holding "old".
TEST_F(FilesTest, CreationDispositions) {
  const struct {
    DWORD creation;
    bool existsBefore;
    bool opens;
    // Checked after successful opens too: CREATE_ALWAYS and OPEN_ALWAYS succeed on an existing
    // file and still report ERROR_ALREADY_EXISTS.
    DWORD error;
    const char* contentAfter;  // null: no file
  } cases[] = {
      {CREATE_NEW, false, true, ERROR_SUCCESS, ""},
      {CREATE_NEW, true, false, ERROR_FILE_EXISTS, "old"},
      {CREATE_ALWAYS, false, true, ERROR_SUCCESS, ""},
      {CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, ""},
      {OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
      {OPEN_EXISTING, true, true, ERROR_SUCCESS, "old"},
      {OPEN_ALWAYS, false, true, ERROR_SUCCESS, ""},
      {OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, "old"},
      {TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
      {TRUNCATE_EXISTING, true, true, ERROR_SUCCESS, ""},
  };
  // Every row gets its own name, f0, f1 and so on, so a file left by one row can't make
  // existsBefore untrue for the next.
  int n = 0;
  for (const auto& c : cases) {
    std::string name = "f" + std::to_string(n++);
    if (c.existsBefore) Write(name, "old");
    // A value no row expects: the ERROR_SUCCESS rows pass only if CreateFileW itself resets the
    // last error on success.
    SetLastError(12345);
    HANDLE h = CreateFileW(Device(name).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, c.creation,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.opens) << name;
    EXPECT_EQ(GetLastError(), c.error) << name;
    if (h != INVALID_HANDLE_VALUE) {
      EXPECT_TRUE(CloseHandle(h));
    }
    // Checked before the content, as Read alone would take a missing file for an empty one.
    EXPECT_EQ(Exists(name), c.contentAfter != nullptr) << name;
    if (c.contentAfter) {
      EXPECT_EQ(Read(name), c.contentAfter) << name;
    }
  }
}

TEST_F(FilesTest, OpenErrors) {
  // The parent folder is missing, which gives ERROR_PATH_NOT_FOUND; a missing file in an existing
  // folder gives ERROR_FILE_NOT_FOUND, as the table above shows.
  HANDLE h = CreateFileW(Device("missing/x").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  EXPECT_EQ(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  h = CreateFileW(z::DevicePath(host_).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_EQ(h, INVALID_HANDLE_VALUE);  // a folder
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  // 9 is none of the five dispositions tried above.
  h = CreateFileW(Device("x").c_str(), GENERIC_READ, 0, nullptr, 9, 0, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  Write("ro", "keep");
  ASSERT_TRUE(SetFileAttributesW(Device("ro").c_str(), FILE_ATTRIBUTE_READONLY));
  h = CreateFileW(Device("ro").c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_EQ(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_EQ(Read("ro"), "keep");
}

// Follows one handle through writing, seeking, reading, cutting and closing; each step starts from
// the pointer the one before it left.
TEST_F(FilesTest, ReadsWritesAndMovesThePointer) {
  HANDLE h = CreateFileW(Device("data").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD done = 0;
  ASSERT_TRUE(WriteFile(h, "0123456789", 10, &done, nullptr));
  EXPECT_EQ(done, 10u);
  EXPECT_EQ(GetFileSize(h, nullptr), 10u);

  const struct {
    LONG distance;
    DWORD origin;
    DWORD position;
    DWORD error;
  } moves[] = {
      {2, FILE_BEGIN, 2, ERROR_SUCCESS},         {3, FILE_CURRENT, 5, ERROR_SUCCESS},
      {0, FILE_CURRENT, 5, ERROR_SUCCESS},       {-1, FILE_END, 9, ERROR_SUCCESS},
      {20, FILE_BEGIN, 20, ERROR_SUCCESS},       {0, 3, INVALID_SET_FILE_POINTER, ERROR_INVALID_PARAMETER},
      {-30, FILE_CURRENT, INVALID_SET_FILE_POINTER, ERROR_NEGATIVE_SEEK},
  };
  // The rows depend on their order: 2, then 2 + 3 = 5, still 5, then 10 - 1 = 9, then 20. The bad
  // origin is refused, and 20 - 30 = -10 would lie before the start, so it is refused too.
  for (const auto& m : moves) {
    EXPECT_EQ(SetFilePointer(h, m.distance, nullptr, m.origin), m.position) << m.distance << " " << m.origin;
    EXPECT_EQ(GetLastError(), m.error);
  }
  // Seeking to 20 did not lengthen the file: from 8, the reads below find two bytes and then the
  // end.
  EXPECT_EQ(SetFilePointer(h, 8, nullptr, FILE_BEGIN), 8u);
  char buffer[16] = {};
  // Asking for 16 bytes when 2 are left is a success with a short count.
  ASSERT_TRUE(ReadFile(h, buffer, sizeof buffer, &done, nullptr));
  EXPECT_EQ(std::string(buffer, done), "89");
  // Reading at the end also succeeds; only the count of 0 tells the caller to stop.
  ASSERT_TRUE(ReadFile(h, buffer, sizeof buffer, &done, nullptr));  // at the end
  EXPECT_EQ(done, 0u);

  // SetEndOfFile cuts at the pointer, so the seek to 4 decides what remains: "0123".
  SetFilePointer(h, 4, nullptr, FILE_BEGIN);
  ASSERT_TRUE(SetEndOfFile(h));
  EXPECT_TRUE(FlushFileBuffers(h));
  EXPECT_EQ(GetFileSize(h, nullptr), 4u);
  FILETIME written{};
  EXPECT_TRUE(GetFileTime(h, nullptr, nullptr, &written));
  // A FILETIME counts 100 ns steps from 1601, so its high half is zero only for the first few
  // minutes of that year.
  EXPECT_NE(written.dwHighDateTime, 0u);
  CloseHandle(h);
  EXPECT_EQ(Read("data"), "0123");

  // No other handle was opened since the close, so the old value must now be refused, by
  // CloseHandle and ReadFile alike.
  EXPECT_FALSE(CloseHandle(h));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_FALSE(ReadFile(h, buffer, 1, &done, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(FilesTest, RefusesWhatTheHandleMayNotDo) {
  Write("r", "abc");
  HANDLE h = CreateFileW(Device("r").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // Starts at 7 so that the 0 below shows WriteFile clearing the count even when it refuses.
  DWORD done = 7;
  EXPECT_FALSE(WriteFile(h, "x", 1, &done, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_EQ(done, 0u);
  // Cutting a file changes it, so this needs write access as well.
  EXPECT_FALSE(SetEndOfFile(h));
  CloseHandle(h);
  EXPECT_EQ(Read("r"), "abc");
}

TEST_F(FilesTest, ReportsAFullDisk) {
  // Linux's /dev/full opens normally but fails every write with ENOSPC, which gives a full disk
  // without filling one.
  HANDLE h = CreateFileW(u"\\dev\\full", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD done = 1;
  EXPECT_FALSE(WriteFile(h, "data", 4, &done, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_DISK_FULL);
  EXPECT_EQ(done, 0u);
  CloseHandle(h);
}

// Only a hint to the disk: the file reads the same, and only a handle that
// is no open file or a range beyond any file's reach is refused.
TEST_F(FilesTest, StartsWritebackOfAnyWrittenRange) {
  HANDLE h = CreateFileW(Device("sent").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // Three blocks of 4096 bytes and 5 more, 12293 in all, so the file doesn't end on a block
  // boundary.
  const std::string content(3 * 4096 + 5, 'w');
  DWORD done = 0;
  ASSERT_TRUE(WriteFile(h, content.data(), static_cast<DWORD>(content.size()), &done, nullptr));
  EXPECT_TRUE(z::StartWriteback(h, 0, 4096));
  // The range runs from 4096 to 16389, 4096 bytes beyond the end of the file.
  EXPECT_TRUE(z::StartWriteback(h, 4096, content.size()));  // past the end
  EXPECT_TRUE(z::StartWriteback(h, 10, 0));
  // The largest 64-bit offset, more than a signed file offset can hold.
  EXPECT_FALSE(z::StartWriteback(h, ~0ull, 1));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_TRUE(FlushFileBuffers(h));
  CloseHandle(h);
  EXPECT_EQ(Read("sent"), content);

  HANDLE device = CreateFileW(u"\\dev\\full", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(device, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(z::StartWriteback(device, 0, 4096));  // no pages of a disk to send
  CloseHandle(device);
  // Both handles are closed by now, so h is not open even if its value had been given to the
  // device in between.
  EXPECT_FALSE(z::StartWriteback(h, 0, 4096));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

// Reads attributes back, then shows that the read-only one stops deletion until it is taken away.
TEST_F(FilesTest, Attributes) {
  Write("plain", "x");
  Write(".dot", "x");
  Write("locked", "x");
  ASSERT_TRUE(CreateDirectoryW(Device("folder").c_str(), nullptr));
  ASSERT_TRUE(SetFileAttributesW(Device("locked").c_str(), FILE_ATTRIBUTE_READONLY));
  const struct {
    std::string name;
    DWORD attributes;
    // 0 means the last error isn't checked for this row.
    DWORD error;
  } cases[] = {
      {"plain", FILE_ATTRIBUTE_NORMAL, 0},
      {".dot", FILE_ATTRIBUTE_HIDDEN, 0},
      {"locked", FILE_ATTRIBUTE_READONLY, 0},
      {"folder", FILE_ATTRIBUTE_DIRECTORY, 0},
      {"missing", INVALID_FILE_ATTRIBUTES, ERROR_FILE_NOT_FOUND},
      {"missing/deeper", INVALID_FILE_ATTRIBUTES, ERROR_PATH_NOT_FOUND},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GetFileAttributesW(Device(c.name).c_str()), c.attributes) << c.name;
    if (c.error) {
      EXPECT_EQ(GetLastError(), c.error) << c.name;
    }
  }
  // The root has no name of its own, yet counts as a folder.
  EXPECT_EQ(GetFileAttributesW(u"\\"), FILE_ATTRIBUTE_DIRECTORY);

  // On the host, removing a file depends on its folder's permissions and not on the file's, so the
  // refusal can't be left to the host's unlink.
  EXPECT_FALSE(DeleteFileW(Device("locked").c_str()));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  // Setting FILE_ATTRIBUTE_NORMAL clears the read-only attribute, which makes the deletion below
  // possible.
  ASSERT_TRUE(SetFileAttributesW(Device("locked").c_str(), FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(GetFileAttributesW(Device("locked").c_str()), FILE_ATTRIBUTE_NORMAL);
  EXPECT_TRUE(DeleteFileW(Device("locked").c_str()));
  EXPECT_FALSE(DeleteFileW(Device("folder").c_str()));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_FALSE(DeleteFileW(Device("locked").c_str()));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

// The letters in the files show whose content ended up where: "A" travels from a to b to c, and
// from there into the copies.
TEST_F(FilesTest, MovesAndCopies) {
  Write("a", "A");
  Write("b", "B");
  // Without the replace flag a move onto an existing file must leave both files as they were.
  EXPECT_FALSE(MoveFileW(Device("a").c_str(), Device("b").c_str()));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_EQ(Read("a"), "A");
  EXPECT_EQ(Read("b"), "B");

  EXPECT_TRUE(MoveFileExW(Device("a").c_str(), Device("b").c_str(), MOVEFILE_REPLACE_EXISTING));
  EXPECT_FALSE(Exists("a"));
  EXPECT_EQ(Read("b"), "A");

  EXPECT_TRUE(MoveFileW(Device("b").c_str(), Device("c").c_str()));
  EXPECT_EQ(Read("c"), "A");
  EXPECT_FALSE(MoveFileW(Device("nothing").c_str(), Device("d").c_str()));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

  Write("e", "E");
  // TRUE means fail if the target exists. The error is ERROR_FILE_EXISTS here, while the refused
  // move above gives ERROR_ALREADY_EXISTS.
  EXPECT_FALSE(CopyFileW(Device("c").c_str(), Device("e").c_str(), TRUE));
  EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
  EXPECT_EQ(Read("e"), "E");
  EXPECT_TRUE(CopyFileW(Device("c").c_str(), Device("e").c_str(), FALSE));
  EXPECT_EQ(Read("e"), "A");
  EXPECT_EQ(Read("c"), "A");
  EXPECT_TRUE(CopyFileW(Device("c").c_str(), Device("f").c_str(), TRUE));
  EXPECT_EQ(Read("f"), "A");
  EXPECT_FALSE(CopyFileW(Device("nothing").c_str(), Device("g").c_str(), FALSE));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

  ASSERT_TRUE(CreateDirectoryW(Device("dir").c_str(), nullptr));
  // The replace flag covers files only; a folder in the way is not replaced.
  EXPECT_FALSE(MoveFileExW(Device("c").c_str(), Device("dir").c_str(), MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_TRUE(MoveFileW(Device("dir").c_str(), Device("dir2").c_str()));  // folders move too
  EXPECT_EQ(GetFileAttributesW(Device("dir2").c_str()), FILE_ATTRIBUTE_DIRECTORY);
}

TEST_F(FilesTest, Folders) {
  EXPECT_TRUE(CreateDirectoryW(Device("one").c_str(), nullptr));
  EXPECT_FALSE(CreateDirectoryW(Device("one").c_str(), nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  // Only the last level is created, so a missing parent is an error.
  EXPECT_FALSE(CreateDirectoryW(Device("two/three").c_str(), nullptr));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  Write("one/file", "x");
  EXPECT_FALSE(RemoveDirectoryW(Device("one").c_str()));
  EXPECT_EQ(GetLastError(), ERROR_DIR_NOT_EMPTY);
  // A file is refused by its kind, with a different error from that of a filled folder.
  EXPECT_FALSE(RemoveDirectoryW(Device("one/file").c_str()));
  EXPECT_EQ(GetLastError(), ERROR_DIRECTORY);
  EXPECT_TRUE(DeleteFileW(Device("one/file").c_str()));
  EXPECT_TRUE(RemoveDirectoryW(Device("one").c_str()));
  // The parent still exists, so the error names the missing entry and not the path.
  EXPECT_FALSE(RemoveDirectoryW(Device("one").c_str()));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(FilesTest, VolumeDevice) {
  // The suffix on an existing folder's path opens a handle for control codes, not for reading.
  std::u16string volume = z::DevicePath(host_) + u"\\Vol:";
  HANDLE h = CreateFileW(volume.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                         nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // Starts at 1 so that the 0 below must come from the call.
  DWORD returned = 1;
  EXPECT_TRUE(DeviceIoControl(h, IOCTL_VOLUME_FLUSH, nullptr, 0, nullptr, 0, &returned, nullptr));
  EXPECT_EQ(returned, 0u);
  EXPECT_FALSE(DeviceIoControl(h, 0x12345, nullptr, 0, nullptr, 0, &returned, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
  DWORD done;
  // One variable serves as buffer and count, as neither is looked at afterwards.
  EXPECT_FALSE(ReadFile(h, &done, 1, &done, nullptr));  // not a file
  CloseHandle(h);
  // The folder before the suffix has to exist.
  EXPECT_EQ(CreateFileW(Device("nothing\\Vol:").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
            INVALID_HANDLE_VALUE);
}

TEST(ModuleFileName, NamesTheProgramByItsDevicePath) {
  WCHAR path[MAX_PATH];
  DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  ASSERT_GT(n, 0u);
  EXPECT_EQ(std::u16string(path), z::DevicePath(z::ProgramPath()));
  // Ties the test to the name of its own binary; renaming the build target breaks this line.
  EXPECT_TRUE(std::u16string(path).ends_with(u"\\kernel_files_test"));
  WCHAR tiny[4];
  // A path that doesn't fit is cut to three characters and a terminator, and the result equals the
  // buffer size of 4.
  EXPECT_EQ(GetModuleFileNameW(nullptr, tiny, 4), 4u);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(lstrlenW(tiny), 3);
}

}  // namespace
