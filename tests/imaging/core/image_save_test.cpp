/*
 * Saves pictures as BMP through a stream, a path, an open handle and a memory block, and checks
 * the result codes, the exact sizes and what is left behind after a failure. Images come from
 * Create and mostly get their bytes from Paint, so misplaced rows or channels show up in a byte
 * comparison. The path tests save through the emulated file calls under a name from Device and
 * then look at the same file with host calls. The last test closes the loop by loading the saved
 * block again and comparing it with the source.
 */
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <vector>

#include "imaging/core/image.h"
#include "io/file_stream.h"
#include "io/mem_stream.h"
#include "platform/kernel/errors.h"
#include "platform/kernel/files.h"
#include "platform/kernel/memory.h"
#include "tests/imaging/core/image_test_util.h"

namespace {

// The 54 bytes that open the BMP file of a 240 x 320 24-bit capture.
const BYTE kCaptureHeader[54] = {
    0x42, 0x4D, 0x36, 0x84, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x36, 0x00, 0x00, 0x00, 0x28, 0x00, 0x00, 0x00,
    0xF0, 0x00, 0x00, 0x00, 0x40, 0x01, 0x00, 0x00, 0x01, 0x00, 0x18, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x84,
    0x03, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

TEST(SaveStream, RefusesWhatCannotBeSaved) {
  Image empty;
  BYTE block[16];
  MemStream stream(block, 16);
  EXPECT_EQ(empty.SaveStream(&stream, u"x.bmp", nullptr, 95), IMGERR_NO_IMAGE);
  EXPECT_EQ(empty.SaveStream(&stream, nullptr, nullptr, 95), IMGERR_NO_IMAGE);  // name not looked at
  Image image;
  ASSERT_TRUE(image.Create(4, 4, 24, nullptr, 0));
  // The last extension decides: x.bmp.gz is refused although .bmp occurs in it. A bare word counts
  // as an extension too, so WBMP is refused as a format and not as a malformed name.
  for (const char16_t* name : {u"x.txt", u"x.wbmp", u"WBMP", u"x.bmp.gz", u""}) {
    EXPECT_EQ(image.SaveStream(&stream, name, nullptr, 95), IMGERR_SAVE_UNSUPPORTED) << z::test::TempRoot();
  }
  // The refusals come before the first write, so the position has not moved.
  EXPECT_EQ(stream.Tell(), 0);
}

TEST(SaveStream, WritesTheCaptureLayout) {
  Image image;
  ASSERT_TRUE(image.Create(240, 320, 24, nullptr, 0));
  Paint(image);
  // A row is 240 * 3 = 720 bytes, already a multiple of 4, so the file is 54 + 720 * 320 = 230454
  // bytes. The 10 spare bytes hold 0xEE to reveal a write past the end.
  std::vector<BYTE> file(230454 + 10, 0xEE);
  MemStream stream(file.data(), static_cast<INT>(file.size()));
  // The upper-case extension at the end of a full device path must still select BMP.
  ASSERT_EQ(image.SaveStream(&stream, u"\\My Documents\\Captures\\Screen001.BMP", nullptr, 95), IMGERR_OK);
  EXPECT_EQ(stream.Tell(), 230454);
  EXPECT_EQ(std::memcmp(file.data(), kCaptureHeader, 54), 0);
  // Pixel rows go out in the order and with the stride they have in memory, so one comparison
  // covers all 230400 bytes.
  EXPECT_EQ(std::memcmp(file.data() + 54, image.bits.bits, 230400), 0);
  EXPECT_EQ(file[230454], 0xEE);
}

TEST(SaveStream, AStreamThatTakesTooLittleFails) {
  Image image;
  ASSERT_TRUE(image.Create(240, 320, 24, nullptr, 0));
  std::vector<BYTE> file(1000);
  // 1000 bytes have room for the 54 header bytes but not for the pixels, so the failure comes from
  // a stream that fills up partway.
  MemStream stream(file.data(), 1000);
  EXPECT_EQ(image.SaveStream(&stream, u"bmp", nullptr, 95), IMGERR_WRITE_FAILED);
  EXPECT_NE(image.bits.bitmap, nullptr);  // the image is unchanged
}

TEST(SaveFile, LeavesExactlyThePictureInAnOlderLongerFile) {
  const std::string path = TempFile("over.bmp");
  // The old file is more than twice as long as the new one. Overwriting it in place without
  // cutting it would leave 500000 bytes.
  WriteHostFile(path, std::string(500000, 'x'));
  Image image;
  ASSERT_TRUE(image.Create(240, 320, 24, nullptr, 0));
  Paint(image);
  ASSERT_EQ(image.SaveFile(Device(path).c_str(), nullptr, 95), IMGERR_OK);
  const std::string bytes = ReadHostFile(path);
  ASSERT_EQ(bytes.size(), 230454u);
  EXPECT_EQ(std::memcmp(bytes.data(), kCaptureHeader, 54), 0);
}

// A picture of several megabytes goes to the disk in pieces and still makes
// the same file as in memory.
TEST(SaveFile, ALargePictureMakesTheFileItMakesInMemory) {
  const std::string path = TempFile("large.bmp");
  Image image;
  // A row of 1923 * 3 = 5769 bytes is padded to 5772, which gives 5772 * 1081 + 54 = 6239586 bytes
  // and also covers padded rows.
  ASSERT_TRUE(image.Create(1923, 1081, 24, nullptr, 0));
  Paint(image, 5);
  ASSERT_EQ(image.SaveFile(Device(path).c_str(), nullptr, 95), IMGERR_OK);
  HLOCAL block = image.SaveToMemory();
  ASSERT_NE(block, nullptr);
  const std::string bytes = ReadHostFile(path);
  ASSERT_EQ(bytes.size(), LocalSize(block));
  EXPECT_EQ(std::memcmp(bytes.data(), LocalLock(block), bytes.size()), 0);
  LocalUnlock(block);
  LocalFree(block);
}

TEST(SaveFile, FailuresLeaveNoFileBehind) {
  Image image;
  ASSERT_TRUE(image.Create(4, 4, 24, nullptr, 0));
  const std::string txt = TempFile("picture.txt");
  EXPECT_EQ(image.SaveFile(Device(txt).c_str(), nullptr, 95), IMGERR_SAVE_UNSUPPORTED);
  EXPECT_FALSE(std::filesystem::exists(txt));
  // The parent folder does not exist, and saving reports that as a failed open instead of creating
  // it.
  const std::string missing = TempFile("no-such-folder/picture.bmp");
  EXPECT_EQ(image.SaveFile(Device(missing).c_str(), nullptr, 95), IMGERR_OPEN_FAILED);
  Image empty;
  const std::string none = TempFile("empty.bmp");
  EXPECT_EQ(empty.SaveFile(Device(none).c_str(), nullptr, 95), IMGERR_NO_IMAGE);
  EXPECT_FALSE(std::filesystem::exists(none));
}

// Files in path's folder whose names begin with path's own name and a '.'.
std::vector<std::string> LeftBeside(const std::string& path) {
  // The added dot keeps the target itself out of the list: beside.bmp does not match, beside.bmp.
  // plus a suffix does. The parent folder must exist, or the iterator throws.
  const std::filesystem::path target(path);
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(target.parent_path())) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(target.filename().string() + ".")) names.push_back(name);
  }
  return names;
}

TEST(SaveFile, WritesBesideTheTargetAndLeavesNoTemporary) {
  const std::string path = TempFile("beside.bmp");
  Image image;
  ASSERT_TRUE(image.Create(240, 320, 24, nullptr, 0));
  ASSERT_EQ(image.SaveFile(Device(path).c_str(), nullptr, 95), IMGERR_OK);
  EXPECT_EQ(std::filesystem::file_size(path), 230454u);
  EXPECT_TRUE(LeftBeside(path).empty());
}

// What cannot be replaced fails as an open would, before anything is
// written, and stays as it was.
TEST(SaveFile, ATargetThatCannotBeReplacedIsLeftAlone) {
  const std::string folder = TempFile("taken.bmp");
  // The inner folder makes the target a directory that is not empty, and its survival shows that
  // nothing was cleared away.
  std::filesystem::create_directories(folder + "/inner");
  const std::string locked = TempFile("locked.bmp");
  WriteHostFile(locked, "old");
  ASSERT_TRUE(SetFileAttributesW(Device(locked).c_str(), FILE_ATTRIBUTE_READONLY));
  Image image;
  ASSERT_TRUE(image.Create(4, 4, 24, nullptr, 0));
  EXPECT_EQ(image.SaveFile(Device(folder).c_str(), nullptr, 95), IMGERR_OPEN_FAILED);
  EXPECT_TRUE(std::filesystem::is_directory(folder + "/inner"));
  EXPECT_EQ(image.SaveFile(Device(locked).c_str(), nullptr, 95), IMGERR_OPEN_FAILED);
  // Read straight after the save, because later calls may overwrite the thread's last error.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(ReadHostFile(locked), "old");
  EXPECT_TRUE(LeftBeside(folder).empty());
  EXPECT_TRUE(LeftBeside(locked).empty());
  SetFileAttributesW(Device(locked).c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST(SaveFileHandle, WritesAtTheHandlesPositionAndLeavesItOpen) {
  const std::string path = TempFile("handle.bmp");
  // Share mode 0 keeps the file exclusive to this handle, so its size is checked only after the
  // handle is closed.
  HANDLE h = CreateFileW(Device(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  Image image;
  ASSERT_TRUE(image.Create(240, 320, 24, nullptr, 0));
  EXPECT_EQ(image.SaveFileHandle(h, u"capture.bmp", nullptr, 95), IMGERR_OK);
  // Querying the position works only on an open handle, so this also shows that the save did not
  // close it.
  EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_CURRENT), 230454u);
  EXPECT_TRUE(CloseHandle(h));
  EXPECT_EQ(std::filesystem::file_size(path), 230454u);
  EXPECT_EQ(image.SaveFileHandle(nullptr, u"capture.bmp", nullptr, 95), IMGERR_OPEN_FAILED);
}

TEST(SaveToMemory, GivesTheBmpFileInAMovableBlock) {
  Image empty;
  EXPECT_EQ(empty.SaveToMemory(), nullptr);
  struct Case {
    LONG width, height;
    int bitCount;
    std::size_t size;
  };
  // Each size is file header, info header, colour table or masks, then padded rows. At 8 bits that
  // is 256 * 4 = 1024 table bytes and rows of 10 padded to 12; at 16 bits three 4-byte masks and
  // rows of 20; at 1 bit two table entries and 33 bits padded to 8 bytes.
  const Case cases[] = {
      {240, 320, 24, 230454},
      {10, 10, 8, 14 + 40 + 1024 + 120},
      {10, 10, 16, 14 + 40 + 12 + 200},
      {33, 2, 1, 14 + 40 + 8 + 16},
  };
  for (const Case& c : cases) {
    Image image;
    ASSERT_TRUE(image.Create(c.width, c.height, c.bitCount, nullptr, 0));
    Paint(image, c.bitCount);
    HLOCAL block = image.SaveToMemory();
    ASSERT_NE(block, nullptr) << c.bitCount;
    EXPECT_EQ(LocalSize(block), c.size) << c.bitCount;
    const BYTE* bytes = static_cast<const BYTE*>(block);
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[1], 'M');
    ImgStream* stream = nullptr;
    ASSERT_EQ(OpenMemStream(&stream, block, static_cast<INT>(c.size)), 0);
    Image back;
    ImgLoadOptions options = DefaultLoadOptions();
    // Without this flag a 24-bit file loads as 16-bit, and the different stride would make
    // SamePixels fail.
    options.flags = IMGOPT_TRUE_COLOR;
    EXPECT_EQ(back.LoadStream(stream, u"bmp", &options), IMGERR_OK) << c.bitCount;
    // Compares stride, height and pixel bytes, row padding included, but not the colour tables.
    EXPECT_TRUE(SamePixels(image, back)) << c.bitCount;
    // The stream reads from the block, so it goes first. The block still belongs to the test, and
    // LocalFree returns null when it has freed it.
    stream->Destroy();
    EXPECT_EQ(LocalFree(block), nullptr);
  }
}

}  // namespace
