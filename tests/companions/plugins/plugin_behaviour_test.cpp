// How the JPEG and PNG modules behave beyond plain pixels: when they are
// loaded, reduced loads, the chroma rule, damaged and truncated files, short
// writes, abort requests from another thread, and what `zimg formats` shows.
#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "imaging/core/base/mem_alloc.h"
#include "io/mem_stream.h"
#include "platform/kernel/paths.h"
#include "platform/kernel/text.h"
#include "tests/companions/plugins/plugin_test_support.h"
#include "tests/support/test_support.h"

namespace z::test {
namespace {

using CodecModules = PluginTest;

TEST_F(CodecModules, DiscoveryLeavesNoModuleLoadedAndTheFirstJpegSaveKeepsItsModule) {
  GetRegistry()->Scan();
  EXPECT_TRUE(HasFormat(GetFormatTable(), u"x.jpe", true));
  EXPECT_TRUE(HasFormat(GetFormatTable(), u"PNG", true));
  EXPECT_FALSE(Mapped("ZImgJpeg.dll"));
  EXPECT_FALSE(Mapped("ZImgPng.dll"));
  {
    std::unique_ptr<Image> image = PatternImage(16, 16, 24);
    ASSERT_EQ(SaveImage(*image, dir_ + "/first.jpg"), IMGERR_OK);
  }
  EXPECT_TRUE(Mapped("ZImgJpeg.dll"));
  EXPECT_FALSE(Mapped("ZImgPng.dll"));
}

// Whether the process has the host library of that name loaded.
bool HostLibraryLoaded(const char* soname) {
  void* handle = dlopen(soname, RTLD_NOW | RTLD_NOLOAD);
  if (handle) dlclose(handle);
  return handle != nullptr;
}

// Loading a codec module (as reading the plug-ins' formats does) maps none
// of its codec libraries; the module's first codec does, and reads and
// writes as before.
TEST_F(CodecModules, ModulesOpenTheirCodecLibrariesForTheirFirstCodec) {
  // Libraries the test program maps by itself (libpng, through fontconfig)
  // are left out.
  const auto notYetLoaded = [](std::vector<const char*> libraries) {
    std::erase_if(libraries, HostLibraryLoaded);
    return libraries;
  };
  const struct {
    const char* module;
    const char* file;
    bool exact;  // the pixels come back as they went
    std::vector<const char*> libraries;
  } cases[] = {{"/ZImgTiff.dll", "/first.tif", true, notYetLoaded({"libtiff.so.6"})},
               {"/ZImgPng.dll", "/first.png", true, notYetLoaded({"libpng16.so.16", "libdeflate.so.0", "libz.so.1"})},
               {"/ZImgGif.dll", "/first.gif", false, notYetLoaded({"libgif.so.7"})},
               {"/ZImgJpeg.dll", "/first.jpg", false, notYetLoaded({"libjpeg.so.62"})},
               {"/ZImgWebp.dll", "/first.webp", false, notYetLoaded({"libwebp.so.7", "libwebpdemux.so.2"})}};
  ASSERT_FALSE(std::all_of(std::begin(cases), std::end(cases), [](const auto& c) { return c.libraries.empty(); }))
      << "every library is loaded already";
  for (const auto& c : cases) {
    void* module = dlopen((std::string(ZERKO_BIN_DIR) + c.module).c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << c.module;
    for (const char* library : c.libraries) EXPECT_FALSE(HostLibraryLoaded(library)) << library;
    dlclose(module);
  }
  for (const auto& c : cases) {
    std::unique_ptr<Image> image = PatternImage(16, 16, 24);
    ASSERT_EQ(SaveImage(*image, dir_ + c.file), IMGERR_OK) << c.file;
    for (const char* library : c.libraries) EXPECT_TRUE(HostLibraryLoaded(library)) << library;
    Image back;
    ASSERT_EQ(LoadImage(back, dir_ + c.file), IMGERR_OK) << c.file;
    EXPECT_EQ(back.bits.header->biWidth, 16);
    if (c.exact) {
      ASSERT_EQ(back.stride, image->stride);
      EXPECT_EQ(std::memcmp(back.bits.bits, image->bits.bits, static_cast<std::size_t>(image->stride) * 16), 0);
    }
  }
}

// Noise has the PNG writer code its bands as literals alone, through zlib,
// which the module too opens for its first codec.
TEST_F(CodecModules, NoiseSavedThroughThePngModuleComesBackExact) {
  Image noise;
  ASSERT_TRUE(noise.Create(96, 64, 24, nullptr, 0));
  std::mt19937 random(11);
  auto* bytes = static_cast<BYTE*>(noise.bits.bits);
  for (int i = 0; i < noise.stride * 64; ++i) bytes[i] = static_cast<BYTE>(random());
  ASSERT_EQ(SaveImage(noise, dir_ + "/noise.png"), IMGERR_OK);
  Image back;
  ASSERT_EQ(LoadImage(back, dir_ + "/noise.png"), IMGERR_OK);
  ASSERT_EQ(back.stride, noise.stride);
  for (int y = 0; y < 64; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(noise.stride);
    EXPECT_EQ(std::memcmp(bytes + row, static_cast<BYTE*>(back.bits.bits) + row, 96 * 3), 0) << y;
  }
}

TEST_F(CodecModules, ZimgFormatsShowsBothModulesReadingAndWriting) {
  int status = -1;
  const std::string out = CaptureCommand({std::string(ZERKO_BIN_DIR) + "/zimg", "formats"}, &status);
  EXPECT_EQ(status, 0);
  EXPECT_NE(out.find("JPEG     jpg,jpeg,jpe             read/write ZImgJpeg.dll"), std::string::npos) << out;
  EXPECT_NE(out.find("PNG      png                      read/write ZImgPng.dll"), std::string::npos) << out;
}

// A 3840 x 2160 picture fitted to 320 x 240 comes out at the size that
// covers the box, 427 x 240; a JPEG is decoded at 1/8 in the DCT, 480 x 270,
// which is within 20 percent of that and so is kept as it is.
TEST_F(CodecModules, FittedLoadsComeOutAtTheFittedSize) {
  std::unique_ptr<Image> image = PatternImage(3840, 2160, 24, true);
  struct {
    const char* name;
    int width, height;
  } const cases[] = {{"/big.jpg", 480, 270}, {"/big.png", 427, 240}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(SaveImage(*image, dir_ + c.name), IMGERR_OK);
    Image small;
    ASSERT_EQ(LoadImage(small, dir_ + c.name, IMGOPT_FIT | IMGOPT_TRUE_COLOR, 320, 240), IMGERR_OK);
    EXPECT_EQ(small.bits.header->biWidth, c.width);
    EXPECT_EQ(small.bits.header->biHeight, c.height);
    EXPECT_EQ(small.bits.origWidth, 3840);
    EXPECT_EQ(small.bits.origHeight, 2160);
  }
}

// Y's sampling factors in the frame header: 0x11 is 4:4:4, 0x22 4:2:0.
int LumaSampling(const Bytes& jpeg) {
  for (std::size_t i = 2; i + 11 < jpeg.size(); ++i) {
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) return jpeg[i + 11];
  }
  return -1;
}

TEST_F(CodecModules, JpegChromaIsFullFromQuality90AndHalvedBelow) {
  std::unique_ptr<Image> image = PatternImage(40, 30, 24, true);
  EXPECT_EQ(LumaSampling(EncodeBytes(u"x.jpg", image->bits, 100)), 0x11);
  EXPECT_EQ(LumaSampling(EncodeBytes(u"x.jpg", image->bits, 90)), 0x11);
  EXPECT_EQ(LumaSampling(EncodeBytes(u"x.jpg", image->bits, 89)), 0x22);
  const Bytes lowest = EncodeBytes(u"x.jpg", image->bits, 0);
  EXPECT_EQ(LumaSampling(lowest), 0x22);
  EXPECT_LT(lowest.size(), EncodeBytes(u"x.jpg", image->bits, 1).size() + 1);
}

// An 8-bit picture, which every module writes as it is.
TEST_F(CodecModules, ShortWritesGiveWriteFailed) {
  std::unique_ptr<Image> image = PatternImage(64, 64, 8);
  for (const char16_t* name : {u"x.jpg", u"x.png", u"x.gif", u"x.tif", u"x.webp"}) {
    for (INT room : {0, 7, 40, 300}) {
      SCOPED_TRACE(room);
      Bytes block(static_cast<std::size_t>(room) + 1);
      ImgStream* s = nullptr;
      ASSERT_EQ(OpenMemStream(&s, block.data(), room), 0);
      EXPECT_EQ(image->SaveStream(s, name, nullptr, 80), IMGERR_WRITE_FAILED);
      s->Destroy();
    }
  }
}

// Strict readers (ImageMagick, pngcheck) check every chunk's CRC, the empty
// IEND included; compare against a bitwise CRC-32 of our own.
std::uint32_t ReferenceCrc(const BYTE* data, std::size_t size) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

std::uint32_t Be32(const BYTE* p) { return (std::uint32_t{p[0]} << 24) | (p[1] << 16) | (p[2] << 8) | p[3]; }

TEST_F(CodecModules, EveryPngChunkCarriesItsCrc) {
  std::unique_ptr<Image> image = PatternImage(64, 48, 24);
  const Bytes file = EncodeBytes(u"x.png", image->bits, 90);
  ASSERT_GT(file.size(), 8u);
  std::vector<std::string> types;
  for (std::size_t at = 8; at + 12 <= file.size();) {
    const std::uint32_t length = Be32(&file[at]);
    ASSERT_LE(at + 12 + length, file.size());
    types.emplace_back(reinterpret_cast<const char*>(&file[at + 4]), 4);
    EXPECT_EQ(Be32(&file[at + 8 + length]), ReferenceCrc(&file[at + 4], length + 4)) << types.back();
    at += 12 + length;
  }
  ASSERT_FALSE(types.empty());
  EXPECT_EQ(types.front(), "IHDR");
  EXPECT_EQ(types.back(), "IEND");
}

// Damage in the header or the data, and files cut anywhere, give image error
// codes and leave no pixels behind; never a crash.
TEST_F(CodecModules, DamagedAndTruncatedFilesGiveErrorCodes) {
  std::unique_ptr<Image> image = PatternImage(48, 40, 24, true);
  for (const char16_t* name : {u"x.png", u"x.jpg"}) {
    SCOPED_TRACE(z::Utf8FromWide(name));
    const Bytes good = EncodeBytes(name, image->bits, 80);
    ASSERT_GT(good.size(), 100u);
    const bool png = name[2] == u'p';
    // A PNG cut in its closing chunk still has every row.
    const std::size_t whole = png ? good.size() - 12 : good.size();
    for (std::size_t length : {std::size_t{0}, std::size_t{1}, std::size_t{8}, std::size_t{20}, std::size_t{40},
                               whole / 2, whole - 3}) {
      SCOPED_TRACE(length);
      OwnedBits b;
      const ImgError r = DecodeBytes(name, Bytes(good.begin(), good.begin() + static_cast<long>(length)), &b.bits);
      EXPECT_TRUE(r == IMGERR_READ_FAILED || r == IMGERR_CORRUPT) << std::hex << r;
      EXPECT_EQ(b.bits.bitmap, nullptr);
    }
    // Not the format at all.
    OwnedBits b;
    Bytes other = good;
    other[png ? 1 : 0] ^= 0x40;
    EXPECT_EQ(DecodeBytes(name, other, &b.bits), IMGERR_CORRUPT);
    // Damage anywhere: an error code (no pixels) or a picture.
    for (std::size_t at = 2; at < good.size(); at += good.size() / 37 + 1) {
      Bytes bad = good;
      bad[at] ^= 0x5A;
      OwnedBits d;
      const ImgError r = DecodeBytes(name, bad, &d.bits);
      EXPECT_TRUE(r == IMGERR_OK || r == IMGERR_CORRUPT || r == IMGERR_READ_FAILED) << at << " " << std::hex << r;
      EXPECT_EQ(r == IMGERR_OK, d.bits.bitmap != nullptr);
    }
  }
}

// Counts what the modules take from the allocator and give back.
class CountingAlloc final : public MemAlloc {
 public:
  BYTE CreateDib(DibDesc* out, LONG w, LONG h, int bits, const DWORD* e, int n) override {
    const BYTE ok = GetDefaultMemAlloc()->CreateDib(out, w, h, bits, e, n);
    if (ok) ++dibs;
    return ok;
  }
  int FreeDib(DibDesc* d) override {
    if (d->bitmap) --dibs;
    return GetDefaultMemAlloc()->FreeDib(d);
  }
  void* Alloc(std::size_t n) override {
    void* p = GetDefaultMemAlloc()->Alloc(n);
    if (p) ++blocks;
    return p;
  }
  void* Realloc(void* p, std::size_t n) override { return GetDefaultMemAlloc()->Realloc(p, n); }
  void Free(void* p) override {
    if (p) --blocks;
    GetDefaultMemAlloc()->Free(p);
  }
  void* AllocAligned(std::size_t n, std::size_t a) override { return GetDefaultMemAlloc()->AllocAligned(n, a); }
  void FreeAligned(void* p) override { GetDefaultMemAlloc()->FreeAligned(p); }
  MemAlloc* Release() override { return this; }
  std::atomic<int> dibs{0};
  std::atomic<int> blocks{0};
};

// At the tenth row another thread asks for an abort; the decode stops with
// IMGERR_ABORTED and gives back everything it took.
int AbortAtRowTen(int, const int* info, int, void*) {
  if (info[0] == 10) std::thread([] { AbortLoading(); }).join();
  return 1;
}

TEST_F(CodecModules, AbortFromAnotherThreadStopsTheDecodeWithoutLeaks) {
  std::unique_ptr<Image> source = PatternImage(640, 480, 24, true);
  // In true colour the JPEG of 480 rows is decoded in bands on two threads.
  for (const char* name :
       {"/abort.jpg", "/abort.png", "/abort_fit.jpg", "/abort_bands.jpg", "/abort.tif", "/abort.webp"}) {
    SCOPED_TRACE(name);
    const std::string path = dir_ + name;
    ASSERT_EQ(SaveImage(*source, path), IMGERR_OK);
    CountingAlloc counting;
    SetPluginMemAlloc(&counting);
    {
      Image image;
      const std::string n(name);
      const DWORD flags = n.find("fit") != std::string::npos     ? IMGOPT_FIT
                          : n.find("bands") != std::string::npos ? IMGOPT_TRUE_COLOR
                                                                 : 0;
      ImgLoadOptions o = OptionsWith(flags, 100, 100);
      o.progress = AbortAtRowTen;
      EXPECT_EQ(image.LoadFile(z::DevicePath(path).c_str(), &o), IMGERR_ABORTED);
      EXPECT_EQ(image.bits.bitmap, nullptr);
    }
    EXPECT_EQ(counting.dibs, 0);
    EXPECT_EQ(counting.blocks, 0);
    SetPluginMemAlloc(GetDefaultMemAlloc());
  }
}

}  // namespace
}  // namespace z::test
