/*
 * Loads pictures into an Image from files, streams and resources, and checks what is left in it
 * after success and failure. Most file tests first write a BMP through SavedPicture and read it
 * back, so they depend on saving too. The sources differ in how they fail: a missing file leaves
 * the old picture in place, while a failed stream or resource load empties the image. Frames can
 * be loaded only while a codec is kept open, which a single-frame file does not do.
 */
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

#include "imaging/core/image.h"
#include "io/mem_stream.h"
#include "platform/kernel/files.h"
#include "tests/imaging/core/image_test_util.h"

namespace {

// A saved picture and its file.
struct SavedPicture {
  // The painted image stays alive beside its file, so a test can compare the two. EXPECT is used
  // because ASSERT returns from the function, which a constructor does not allow.
  explicit SavedPicture(const std::string& name, LONG width = 240, LONG height = 320)
      : path(TempFile(name)) {
    EXPECT_TRUE(image.Create(width, height, 24, nullptr, 0));
    Paint(image);
    EXPECT_EQ(image.SaveFile(Device(path).c_str(), nullptr, 95), IMGERR_OK);
  }
  Image image;
  std::string path;
};

TEST(LoadFile, ReadsBackWhatWasSaved) {
  SavedPicture saved("round.bmp");
  Image image;
  ImgLoadOptions options = DefaultLoadOptions();
  // Without this flag the 24-bit file would be loaded as 5-6-5 and the pixels could not match
  // exactly.
  options.flags = IMGOPT_TRUE_COLOR;
  ASSERT_EQ(image.LoadFile(Device(saved.path).c_str(), &options), IMGERR_OK);
  EXPECT_TRUE(SamePixels(saved.image, image));
  EXPECT_EQ(image.fileName, Device(saved.path));
  EXPECT_EQ(image.bits.origBitCount, 24);
  EXPECT_EQ(image.loader, nullptr);  // a single frame: the codec is gone
  EXPECT_EQ(image.ownsPixels, 1);
  EXPECT_EQ(std::u16string(image.bits.encoding), u"Uncompressed");
}

TEST(LoadFile, ReduceOptionDiffusesTo4096Colours) {
  // The width of 33 gives 99 pixel bytes in a row of 100, so the rows have padding to tell apart
  // from pixels.
  SavedPicture saved("reduce.bmp", 33, 7);
  Image image;
  ImgLoadOptions options = DefaultLoadOptions();
  options.flags = IMGOPT_TRUE_COLOR | IMGOPT_REDUCE_4096;
  ASSERT_EQ(image.LoadFile(Device(saved.path).c_str(), &options), IMGERR_OK);
  EXPECT_EQ(image.bits.header->biBitCount, 24);
  EXPECT_TRUE(image.bits.flags & IMGBITS_REDUCED_TO_4096);
  // Every channel keeps only its upper four bits.
  const auto* bytes = static_cast<const BYTE*>(image.bits.bits);
  for (int i = 0; i < image.stride * 7; ++i) {
    // The byte at offset 99 is padding, about which the reduction promises nothing.
    if (i % image.stride < 99) {
      ASSERT_EQ(bytes[i] & 0x0F, 0) << i;
    }
  }
  // The same file without the reduce option shows that the flag comes from the option and not from
  // the file.
  Image plain;
  options.flags = IMGOPT_TRUE_COLOR;
  ASSERT_EQ(plain.LoadFile(Device(saved.path).c_str(), &options), IMGERR_OK);
  EXPECT_FALSE(plain.bits.flags & IMGBITS_REDUCED_TO_4096);
}

TEST(LoadFile, WithoutTrueColourAFullColourFileBecomes565) {
  SavedPicture saved("565.bmp", 8, 8);
  Image image;
  // Null options count as a request without true colour. The header then tells the depth in
  // memory, 16, and origBitCount the depth in the file, 24.
  ASSERT_EQ(image.LoadFile(Device(saved.path).c_str(), nullptr), IMGERR_OK);
  EXPECT_EQ(image.bits.header->biBitCount, 16);
  EXPECT_EQ(image.bits.origBitCount, 24);
  EXPECT_EQ(image.bytesPerPixel, 2);

  ImgLoadOptions thumb = DefaultLoadOptions();
  thumb.flags = IMGOPT_LARGE_THUMB;  // implies true colour
  ASSERT_EQ(image.LoadFile(Device(saved.path).c_str(), &thumb), IMGERR_OK);
  // The load writes the implied flag back into the caller's options, so a reused options record
  // carries it on.
  EXPECT_EQ(thumb.flags, IMGOPT_LARGE_THUMB | IMGOPT_TRUE_COLOR);
  EXPECT_EQ(image.bits.header->biBitCount, 24);
}

TEST(LoadFile, AMissingFileLeavesTheImageAsItWas) {
  Image image;
  ASSERT_TRUE(image.Create(5, 5, 24, nullptr, 0));
  // The handle is compared afterwards to show that the old picture itself survives, not merely
  // some picture.
  HBITMAP before = image.bits.bitmap;
  EXPECT_EQ(image.LoadFile(Device(TempFile("missing.bmp")).c_str(), nullptr), IMGERR_OPEN_FAILED);
  EXPECT_EQ(image.bits.bitmap, before);
  EXPECT_EQ(image.LoadFile(u"http://127.0.0.1:1/a.bmp", nullptr), IMGERR_OPEN_FAILED);  // refused
}

TEST(LoadStream, UnknownNamesAndDamagedDataLeaveTheImageEmpty) {
  SavedPicture saved("damaged.bmp", 16, 16);
  std::string bytes = ReadHostFile(saved.path);
  Image image;
  ASSERT_TRUE(image.Create(5, 5, 24, nullptr, 0));
  MemStream stream(bytes.data(), static_cast<INT>(bytes.size()));
  EXPECT_EQ(image.LoadStream(&stream, u"x.zzz", nullptr), IMGERR_NEWER_VERSION);
  // An unknown extension is enough to lose the old picture, although no data was decoded.
  EXPECT_EQ(image.bits.bitmap, nullptr);

  // Offset 14 is the low byte of biSize, right behind the 14-byte file header, and was 40 before.
  bytes[14] = 99;  // an info header size no codec knows
  // The same stream is used again, so it is put back to the start, where decoding expects the file
  // header.
  stream.Seek(0, kSeekBegin);
  EXPECT_EQ(image.LoadStream(&stream, u"x.bmp", nullptr), IMGERR_CORRUPT);
  EXPECT_EQ(image.bits.bitmap, nullptr);
  EXPECT_EQ(image.loader, nullptr);
}

TEST(ReadInfo, GivesTheStoredFactsWithoutPixels) {
  SavedPicture saved("info.bmp");
  Image image;
  ImgBits info;
  info.Reset();
  ImgLoadOptions options = DefaultLoadOptions();
  ASSERT_EQ(image.ReadInfo(Device(saved.path).c_str(), &info, &options), 1);
  EXPECT_EQ(info.origWidth, 240);
  EXPECT_EQ(info.origHeight, 320);
  EXPECT_EQ(info.origBitCount, 24);
  EXPECT_EQ(info.frameCount, 1);
  EXPECT_EQ(info.header, nullptr);
  EXPECT_EQ(options.flags, 0xFFFFFFFFu);  // a flags word of 0 is marked as answered
  // The facts went into the caller's record, and the image itself stays empty.
  EXPECT_EQ(image.bits.bitmap, nullptr);

  ASSERT_EQ(image.ReadInfo(Device(saved.path).c_str(), nullptr, nullptr), 1);  // into its own bits
  EXPECT_EQ(image.bits.origWidth, 240);
  // ReadInfo reports failure as 0, not as an error code, so a test for IMGERR_OK would read it the
  // wrong way round.
  EXPECT_EQ(image.ReadInfo(Device(TempFile("none.bmp")).c_str(), &info, nullptr), 0);
  EXPECT_EQ(image.ReadInfo(Device(saved.path + ".txt").c_str(), &info, nullptr), 0);
}

TEST(LoadFrame, NeedsAnOpenCodecAndAFrameThatExists) {
  SavedPicture saved("frames.bmp", 8, 8);
  Image image;
  // All three calls fail for the same reason, that no codec is open: nothing was loaded yet, or
  // the single-frame load has already released it.
  EXPECT_EQ(image.LoadFrame(nullptr, 0), IMGERR_NO_IMAGE);
  ASSERT_EQ(image.LoadFile(Device(saved.path).c_str(), nullptr), IMGERR_OK);
  EXPECT_EQ(image.LoadFrame(nullptr, 1), IMGERR_NO_IMAGE);  // single frame: codec released
  BYTE block[4] = {};
  MemStream stream(block, 4);
  // A stream of its own does not help, since LoadFrameStream needs the open codec as well.
  EXPECT_EQ(image.LoadFrameStream(&stream, nullptr, 0), IMGERR_NO_IMAGE);
}

// tests/imaging/core/data/tiny.bmp: 4 x 2, bottom row blue, green, red, white.
TEST(LoadResource, ReadsAPictureResourceThroughTheCodecItsTypeNames) {
  // The type serves as the name of the format, and its case does not matter.
  for (const char16_t* type : {u"BMP", u"bmp"}) {
    Image image;
    ASSERT_EQ(image.LoadResource(1, type, nullptr), IMGERR_OK);
    ASSERT_NE(image.bits.bits, nullptr);
    EXPECT_EQ(image.bits.header->biWidth, 4);
    EXPECT_EQ(image.bits.header->biHeight, 2);
    ASSERT_EQ(image.bits.header->biBitCount, 16);  // no options: full colour becomes 5-6-5
    // The first row in memory is the bottom row, and each pixel is one 5-6-5 word.
    const WORD* bottom = static_cast<const WORD*>(image.bits.bits);
    EXPECT_EQ(bottom[0], 0x001F);  // blue
    EXPECT_EQ(bottom[1], 0x07E0);  // green
    EXPECT_EQ(bottom[2], 0xF800);  // red
    EXPECT_EQ(bottom[3], 0xFFFF);  // white
    // A resource has no path, so no file name is set.
    EXPECT_TRUE(image.fileName.empty());
  }
  Image image;
  EXPECT_EQ(image.LoadResource(1, u"PNG", nullptr), IMGERR_OPEN_FAILED);  // no such resource
}

TEST(LoadBitmapResource, KeepsTheBitmapWithAHeaderButNoPixelPointer) {
  Image image;
  ASSERT_EQ(image.LoadBitmapResource(2, nullptr), IMGERR_OK);
  EXPECT_NE(image.bits.bitmap, nullptr);
  // The size has to be taken from the header here, and code that reads pixels must check this
  // pointer even though a bitmap exists.
  EXPECT_EQ(image.bits.bits, nullptr);
  ASSERT_NE(image.bits.header, nullptr);
  EXPECT_EQ(image.bits.header->biSize, 40u);
  EXPECT_EQ(image.bits.header->biWidth, 4);
  EXPECT_EQ(image.bits.header->biHeight, 2);
  EXPECT_EQ(image.bits.origWidth, 4);
  EXPECT_EQ(image.fromBitmapResource, 1);
  EXPECT_EQ(image.ownsPixels, 1);
  image.Empty(true);  // the bitmap and the header go separately (the sanitizer build sees leaks)
  EXPECT_EQ(image.bits.header, nullptr);
}

TEST(LoadResource, AMissingResourceLeavesTheImageEmpty) {
  Image image;
  ASSERT_TRUE(image.Create(5, 5, 24, nullptr, 0));
  EXPECT_EQ(image.LoadResource(4711, u"BMP", nullptr), IMGERR_OPEN_FAILED);
  EXPECT_EQ(image.bits.bitmap, nullptr);
  // The failed load above emptied the image, so it needs a new picture before the second kind of
  // resource can show the same.
  ASSERT_TRUE(image.Create(5, 5, 24, nullptr, 0));
  EXPECT_EQ(image.LoadBitmapResource(4711, nullptr), IMGERR_OPEN_FAILED);
  EXPECT_EQ(image.bits.bitmap, nullptr);
}

}  // namespace
