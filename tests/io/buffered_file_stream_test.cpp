/*
 * Checks a write-only file stream that gathers small writes in a buffer of chosen capacity. Most
 * tests look at the size of the real file between calls to see what has been sent, then destroy
 * the stream and compare the contents. Destroying matters: it sends the rest of the buffer and
 * cuts a reserved length.
 */
#include "io/buffered_file_stream.h"

#include <filesystem>
#include <gtest/gtest.h>

#include "platform/kernel/files.h"
#include "tests/io/file_test_util.h"

namespace {

ImgStream* OpenBuffered(const std::string& host, UINT capacity, INT reserve = 0, BYTE* reserved = nullptr) {
  ImgStream* s = nullptr;
  EXPECT_EQ(OpenBufferedFileStream(&s, Device(host).c_str(), capacity, reserve, reserved), 0);
  return s;
}

std::uintmax_t SizeOf(const std::string& path) { return std::filesystem::file_size(path); }

TEST(BufferedFileStream, GathersWritesAndSendsWholeBuffers) {
  std::string path = TempFile("buffered.bin");
  ImgStream* s = OpenBuffered(path, 8);
  const std::string data = "abcdefghijklmnopqrstuvwxyz0123";
  EXPECT_EQ(s->Write(data.data(), 5), 5);
  EXPECT_EQ(SizeOf(path), 0u);
  // Three of these bytes fill the buffer to 8, which goes to the file; the other two wait.
  EXPECT_EQ(s->Write(data.data() + 5, 5), 5);
  EXPECT_EQ(SizeOf(path), 8u);
  EXPECT_EQ(s->Write(data.data() + 10, 20), 20);
  EXPECT_EQ(SizeOf(path), 24u);  // 8 from the buffer, 8 straight, 6 kept
  EXPECT_EQ(s->Tell(), 30);
  EXPECT_EQ(s->GetSize(), 30);
  s->Destroy();
  EXPECT_EQ(ReadHostFile(path), data);
}

TEST(BufferedFileStream, AReservedLengthIsCutToWhatWasWritten) {
  std::string path = TempFile("reserved.bin");
  // 7 is neither outcome of a reservation, so a flag left alone can be told from one that was
  // written.
  BYTE reserved = 7;
  ImgStream* s = OpenBuffered(path, 64, 1000, &reserved);
  EXPECT_EQ(reserved, 1);
  EXPECT_EQ(SizeOf(path), 1000u);
  EXPECT_EQ(s->Write("0123456789", 10), 10);
  s->Destroy();
  EXPECT_EQ(ReadHostFile(path), "0123456789");

  reserved = 7;
  s = OpenBuffered(path, 64, 0, &reserved);
  EXPECT_EQ(reserved, 7);  // nothing reserved, nothing reported
  s->Destroy();
  EXPECT_EQ(SizeOf(path), 0u);  // created empty
}

TEST(BufferedFileStream, SeekingBackOverwritesAndKeepsTheFullLength) {
  std::string path = TempFile("seek.bin");
  ImgStream* s = OpenBuffered(path, 16);
  s->Write("0123456789", 10);
  EXPECT_EQ(s->Seek(0, kSeekBegin), 0);
  EXPECT_EQ(s->Write("WXYZ", 4), 4);
  EXPECT_EQ(s->Tell(), 4);
  // The size is the furthest point written, 10, and not the current position of 4. Destroying
  // keeps the tail as well.
  EXPECT_EQ(s->GetSize(), 10);
  s->Destroy();
  EXPECT_EQ(ReadHostFile(path), "WXYZ456789");
}

TEST(BufferedFileStream, ReadsNothingAndRefusesNothingToWrite) {
  std::string path = TempFile("writeonly.bin");
  ImgStream* s = OpenBuffered(path, 16);
  char c;
  EXPECT_EQ(s->Read(&c, 1), 0);
  // A read gives nothing here, yet the stream does not report its end.
  EXPECT_EQ(s->IsEof(), 0);
  EXPECT_EQ(s->Write(nullptr, 3), 0);
  EXPECT_EQ(s->Write("a", 0), 0);
  EXPECT_EQ(s->Write("a", -4), 0);
  EXPECT_EQ(s->GetSize(), 0);
  s->Destroy();
}

TEST(BufferedFileStream, UnusableWithoutHandleOrBuffer) {
  // A non-null start value shows that a failed open clears the pointer.
  ImgStream* s = reinterpret_cast<ImgStream*>(1);
  EXPECT_EQ(OpenBufferedFileStream(&s, Device(TempFile("no-dir/x.bin")).c_str(), 16, 0, nullptr), -1);
  EXPECT_EQ(s, nullptr);
  EXPECT_EQ(OpenBufferedFileStream(&s, Device(TempFile("zero.bin")).c_str(), 0, 0, nullptr), -1);
  EXPECT_EQ(OpenBufferedHandleStream(&s, nullptr, 16, 0, nullptr), -1);
}

TEST(BufferedFileStream, AFailedFlushIsReported) {
  HANDLE h = CreateFileW(u"\\dev\\full", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                         nullptr);
  if (h == INVALID_HANDLE_VALUE) GTEST_SKIP() << "no /dev/full";
  ImgStream* s = nullptr;
  ASSERT_EQ(OpenBufferedHandleStream(&s, h, 4, 0, nullptr), 0);
  EXPECT_EQ(s->Write("ab", 2), 2);       // held in the buffer
  // Two more bytes fill the buffer of 4, and sending it fails because the device refuses every
  // write as full.
  EXPECT_EQ(s->Write("cdefgh", 6), 0);   // the buffer cannot reach the device
  EXPECT_EQ(s->Seek(0, kSeekBegin), -1);
  // The position counts the 2 + 6 bytes handed over, even though the second write returned 0.
  EXPECT_EQ(s->Tell(), 8);
  s->Destroy();  // closes the handle given away
}

}  // namespace
