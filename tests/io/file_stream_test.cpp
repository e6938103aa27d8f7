/*
 * Exercises file-backed image streams end to end: a test puts known bytes in a temporary file,
 * opens it by device path or through a handle, drives the stream, then compares the file as the
 * host sees it. The stream calls share one position, so later expectations in a test depend on the
 * earlier calls. Streams are ended with Destroy before the file's content is checked, and a handle
 * given to a stream stays the test's own to close.
 */
#include "io/file_stream.h"

#include <filesystem>
#include <gtest/gtest.h>

#include "io/mem_stream.h"
#include "platform/kernel/errors.h"
#include "platform/kernel/files.h"
#include "platform/kernel/handles.h"
#include "tests/io/file_test_util.h"

namespace {

// A failed open is recorded without stopping the test, and the caller gets whatever OpenStream
// left in s. The caller must end the stream with Destroy.
ImgStream* OpenOk(const std::string& host, BYTE read_only) {
  ImgStream* s = nullptr;
  EXPECT_EQ(OpenStream(&s, Device(host).c_str(), read_only), 0) << host;
  return s;
}

TEST(FileStream, ReadOnlyNeedsAnExistingFileReadWriteCreatesIt) {
  std::string path = TempFile("new.bin");
  // Starts as a non-null dummy so that the null check below proves the failed open cleared it.
  ImgStream* s = reinterpret_cast<ImgStream*>(1);
  EXPECT_EQ(OpenStream(&s, Device(path).c_str(), 1), -1);
  EXPECT_EQ(s, nullptr);
  EXPECT_FALSE(std::filesystem::exists(path));
  s = OpenOk(path, 0);
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(s->GetSize(), 0);
  EXPECT_TRUE(s->IsEof());
  s->Destroy();
}

TEST(FileStream, NetworkAddressesOpenNoFile) {
  ImgStream* s = nullptr;
  // Asks for read-write, the mode that creates a missing file, so an address taken for a path
  // could leave something behind.
  EXPECT_EQ(OpenStream(&s, u"HTTP://example.invalid/x.bmp", 0), -1);
  EXPECT_EQ(s, nullptr);
  EXPECT_EQ(OpenStream(&s, u"http://example.invalid/x.bmp", 1), -1);
  EXPECT_FALSE(std::filesystem::exists("/HTTP:"));
}

TEST(FileStream, ReadWriteKeepsTheOldTailUntilCutAtThePosition) {
  std::string path = TempFile("tail.bin");
  WriteHostFile(path, "0123456789");
  ImgStream* s = OpenOk(path, 0);
  EXPECT_EQ(s->Write("abc", 3), 3);
  EXPECT_EQ(s->Tell(), 3);
  s->Destroy();
  EXPECT_EQ(ReadHostFile(path), "abc3456789");

  s = OpenOk(path, 0);
  EXPECT_EQ(s->Write("XY", 2), 2);
  EXPECT_TRUE(CutStreamAtPosition(s));
  EXPECT_EQ(s->GetSize(), 2);
  s->Destroy();
  EXPECT_EQ(ReadHostFile(path), "XY");

  // A writer that went back to mend its beginning keeps all it wrote.
  WriteHostFile(path, "01234567890123456789");
  // The position ends at 3 but writing reached 10, so the cut keeps 10 bytes and drops only the
  // old tail.
  s = OpenOk(path, 0);
  EXPECT_EQ(s->Write("abcdefghij", 10), 10);
  s->Seek(2, kSeekBegin);
  EXPECT_EQ(s->Write("C", 1), 1);
  EXPECT_TRUE(CutStreamAtPosition(s));
  s->Destroy();
  EXPECT_EQ(ReadHostFile(path), "abCdefghij");

  BYTE block[4];
  MemStream mem(block, 4);
  EXPECT_FALSE(CutStreamAtPosition(&mem));
}

TEST(FileStream, ReadsSeeksAndReportsTheSize) {
  std::string path = TempFile("read.bin");
  WriteHostFile(path, "0123456789");
  ImgStream* s = OpenOk(path, 1);
  char out[8] = {};
  struct Case {
    INT offset, origin, expected;
  };
  // The cases run in order on one stream of 10 bytes: 4, then 4 + 2 = 6, then 10 - 3 = 7.
  const Case seeks[] = {{4, kSeekBegin, 4}, {2, kSeekCurrent, 6}, {-3, kSeekEnd, 7},
                        {0, kSeekRestart, -1}, {-20, kSeekBegin, -1}};
  for (const Case& c : seeks) EXPECT_EQ(s->Seek(c.offset, c.origin), c.expected) << c.origin;
  EXPECT_EQ(s->Tell(), 7);  // failed seeks leave the position
  // From 7 only three bytes remain, and the zeroed buffer supplies the terminator that the string
  // comparison needs.
  EXPECT_EQ(s->Read(out, 8), 3);
  EXPECT_STREQ(out, "789");
  EXPECT_EQ(s->Read(out, 8), 0);
  EXPECT_TRUE(s->IsEof());
  EXPECT_EQ(s->GetSize(), 10);
  // Cleared first so that a non-zero error afterwards can only come from the refused write.
  SetLastError(0);
  EXPECT_EQ(s->Write("z", 1), 0);  // opened for reading only
  EXPECT_NE(s->LastError(), 0u);   // the platform's reason, as the call left it
  BYTE* data = nullptr;
  INT count = 1;
  EXPECT_EQ(s->ReadDirect(&data, &count, nullptr), 0);
  EXPECT_EQ(s->GetInfo(nullptr, 0), 0);
  s->Destroy();
}

TEST(FileStream, AHandleStreamLeavesItsHandleOpen) {
  std::string path = TempFile("handle.bin");
  WriteHostFile(path, "abcdef");
  HANDLE h = CreateFileW(Device(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  ImgStream* s = nullptr;
  ASSERT_EQ(OpenHandleStream(&s, h), 0);
  char c = 0;
  EXPECT_EQ(s->Read(&c, 1), 1);
  s->Destroy();
  DWORD done = 0;
  // The stream and the handle share one file position: the stream took exactly 'a', so the next
  // byte here is 'b'.
  EXPECT_TRUE(ReadFile(h, &c, 1, &done, nullptr));  // still usable
  EXPECT_EQ(c, 'b');
  EXPECT_TRUE(CloseHandle(h));

  // s still holds the destroyed stream's address here, so the null check also shows that failed
  // opens reset it.
  EXPECT_EQ(OpenHandleStream(&s, nullptr), -1);
  EXPECT_EQ(OpenHandleStream(&s, INVALID_HANDLE_VALUE), -1);
  EXPECT_EQ(s, nullptr);
}

// Short writes and long ones, which a stream headed for the disk sends on
// in pieces.
TEST(FileStream, WritesToAFullDeviceGiveZero) {
  HANDLE h = CreateFileW(u"\\dev\\full", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) GTEST_SKIP() << "no /dev/full";
  const std::string pixels((std::size_t{2} << 20) + 1, 'p');
  for (auto open : {OpenHandleStream, OpenHandleStreamToDisk}) {
    ImgStream* s = nullptr;
    ASSERT_EQ(open(&s, h), 0);
    EXPECT_EQ(s->Write("abc", 3), 0);
    EXPECT_EQ(s->Write(pixels.data(), static_cast<INT>(pixels.size())), 0);
    s->Destroy();
  }
  CloseHandle(h);
}

// Writes of every length, across the pieces a stream headed for the disk
// sends on, and a header mended afterwards, leave the same file as through
// a plain stream.
TEST(FileStream, AStreamHeadedForDiskWritesWhatAPlainOneWrites) {
  for (const std::size_t length : {std::size_t{1}, std::size_t{1} << 20, (std::size_t{3} << 20) + 123}) {
    std::string pixels(length, 0);
    // The i * 7 term alone repeats every 256 bytes, which would hide a piece written in the wrong
    // place. The slow term breaks that: byte 0 is 0, while byte 1048576 is 255 instead of 0 again.
    for (std::size_t i = 0; i < length; ++i) pixels[i] = static_cast<char>(i * 7 + i / 4099);
    std::string files[2];
    for (int toDisk = 0; toDisk < 2; ++toDisk) {
      const std::string path = TempFile("pieces" + std::to_string(toDisk) + ".bin");
      HANDLE h = CreateFileW(Device(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
      ASSERT_NE(h, INVALID_HANDLE_VALUE);
      ImgStream* s = nullptr;
      ASSERT_EQ(toDisk ? OpenHandleStreamToDisk(&s, h) : OpenHandleStream(&s, h), 0);
      EXPECT_EQ(s->Write("header", 6), 6);
      EXPECT_EQ(s->Write(pixels.data(), static_cast<INT>(length)), static_cast<INT>(length));
      EXPECT_EQ(s->Seek(1, kSeekBegin), 1);
      EXPECT_EQ(s->Write("EA", 2), 2);
      // The position is 3 after the mend, yet the full 6 + length bytes must survive the cut.
      EXPECT_TRUE(CutStreamAtPosition(s));
      s->Destroy();
      EXPECT_TRUE(FlushFileBuffers(h));
      CloseHandle(h);
      files[toDisk] = ReadHostFile(path);
    }
    EXPECT_EQ(files[0].size(), 6 + length);
    EXPECT_EQ(files[0].substr(0, 6), "hEAder");
    // Compared as a bool because EXPECT_EQ would print megabytes on a mismatch.
    EXPECT_TRUE(files[0] == files[1]) << length;
  }
}

TEST(SaveStreamToFile, ReplacesTheWholeFile) {
  std::string path = TempFile("saved.bin");
  WriteHostFile(path, "a much longer old content");
  char text[] = "--new";
  MemStream mem(text, 5);
  // Saving starts at the stream's position, so "--" is skipped and 5 - 2 = 3 bytes reach the file.
  mem.Seek(2, kSeekBegin);
  EXPECT_TRUE(SaveStreamToFile(&mem, Device(path).c_str()));
  EXPECT_EQ(ReadHostFile(path), "new");
}

TEST(SaveStreamToFile, FailsWhereNoFileCanBeMade) {
  char text[] = "x";
  MemStream mem(text, 1);
  // TempFile only joins names, so missing-folder does not exist and the file cannot be created.
  std::string path = TempFile("missing-folder/x.bin");
  EXPECT_FALSE(SaveStreamToFile(&mem, Device(path).c_str()));
  EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
