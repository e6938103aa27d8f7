// The GIF, TIFF and WebP modules through the image object: every frame of
// files Pillow and ImageMagick write at test time loads (LoadFrame through
// the kept codec) with the pixels of Pillow's frame; what the modules write
// reads back; damaged, cut and absurdly sized files give error codes.
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/kernel/paths.h"
#include "platform/kernel/text.h"
#include "tests/companions/plugins/plugin_test_support.h"
#include "tests/support/test_support.h"

namespace z::test {
namespace {

struct FramesCase {
  const char* file;
  int frames;
  int bitmapBits;  // with IMGOPT_TRUE_COLOR: 8 when one GIF table serves, else 24
  int tolerance;   // per channel against Pillow's frame
  const char16_t* encoding;
};

// GIF and lossless pixels are exact; libtiff hands out alpha premultiplied
// and converts CMYK and JPEG with its own rounding.
const FramesCase kFramesCases[] = {
    {"disposals.gif", 6, 24, 0, u"GIF LZW"},  // Pillow gives optimised frames tables of their own
    {"disposals_flat.gif", 6, 8, 0, u"GIF LZW"},
    {"magick_plain.gif", 6, 24, 0, u"GIF LZW"},
    {"local_tables.gif", 5, 24, 0, u"GIF LZW"},
    {"magick_interlaced.gif", 5, 24, 0, u"GIF LZW Interlaced"},
    {"still.gif", 1, 8, 0, u"GIF LZW Interlaced"},
    {"bilevel.gif", 1, 8, 0, u"GIF LZW Interlaced"},
    {"pages_raw.tif", 7, 24, 1, u"TIFF Uncompressed"},
    {"pages_tiff_lzw.tif", 7, 24, 1, u"TIFF LZW"},
    {"pages_tiff_deflate.tif", 7, 24, 1, u"TIFF Deflate"},
    {"pages_packbits.tif", 7, 24, 1, u"TIFF PackBits"},
    {"pages_jpeg.tif", 3, 24, 2, u"TIFF JPEG"},
    {"grey4.tif", 1, 24, 0, u"TIFF LZW"},
    {"palette4.tif", 1, 24, 0, u"TIFF Deflate"},
    {"rgb16.tif", 1, 24, 0, u"TIFF Deflate"},
    {"tiles.tif", 2, 24, 0, u"TIFF LZW"},
    {"lossless.webp", 1, 24, 0, u"WebP Lossless"},
    {"lossy.webp", 1, 24, 0, u"WebP Lossy"},
    {"alpha_lossless.webp", 1, 24, 0, u"WebP Lossless"},
    {"alpha_lossy.webp", 1, 24, 0, u"WebP Lossy"},
    {"animated_lossless.webp", 5, 24, 0, u"WebP Animated"},
    {"animated_lossy.webp", 5, 24, 0, u"WebP Animated"},
};

int RunFrames(const std::vector<std::string>& args) {
  std::vector<std::string> words = {"/usr/bin/python3", std::string(ZERKO_SOURCE_DIR) +
                                                            "/tests/companions/plugins/pillow_frames.py"};
  words.insert(words.end(), args.begin(), args.end());
  return Run(words);
}

class FrameModules : public PluginTest {
 protected:
  static void SetUpTestSuite() {
    files_ = new std::string(MakeTempDir("frames"));
    ASSERT_EQ(RunFrames({"make", *files_}), 0);
  }
  static void TearDownTestSuite() {
    delete files_;
    files_ = nullptr;
  }
  static std::string File(const std::string& name) { return *files_ + "/" + name; }
  // Pillow's frame n of the file.
  static Picture PillowFrame(const std::string& name, int n) {
    return ReadPpm(*files_ + "/pillow_" + name + "_" + std::to_string(n) + ".ppm");
  }
  static void PillowFrames(const std::string& name) {
    ASSERT_EQ(RunFrames({"frames", File(name), *files_ + "/pillow_" + name + "_"}), 0);
  }
  static std::string* files_;
};

std::string* FrameModules::files_ = nullptr;

TEST_F(FrameModules, EveryFrameLoadsWithThePixelsPillowShows) {
  for (const FramesCase& c : kFramesCases) {
    SCOPED_TRACE(c.file);
    PillowFrames(c.file);
    Image image;
    ASSERT_EQ(LoadImage(image, File(c.file)), IMGERR_OK);
    EXPECT_EQ(image.bits.frameCount, c.frames);
    EXPECT_EQ(image.bits.header->biBitCount, c.bitmapBits);
    EXPECT_EQ(std::u16string(image.bits.encoding), c.encoding);
    EXPECT_LE(MaxDifference(PictureOf(image.bits), PillowFrame(c.file, 0)), c.tolerance);
    ImgLoadOptions o = OptionsWith(IMGOPT_TRUE_COLOR);
    for (int n = 1; n < c.frames; ++n) {
      SCOPED_TRACE(n);
      ASSERT_EQ(image.LoadFrame(&o, n), IMGERR_OK);
      EXPECT_LE(MaxDifference(PictureOf(image.bits), PillowFrame(c.file, n)), c.tolerance);
    }
    // Backwards: the composition starts over.
    if (c.frames > 2) {
      ASSERT_EQ(image.LoadFrame(&o, 1), IMGERR_OK);
      EXPECT_LE(MaxDifference(PictureOf(image.bits), PillowFrame(c.file, 1)), c.tolerance);
    }
    EXPECT_EQ(image.LoadFrame(&o, c.frames), c.frames > 1 ? IMGERR_BAD_FRAME : IMGERR_NO_IMAGE);
  }
}

// GIFs of other encoders: the libtiff manual's illustrations (Debian's
// libtiff-doc, copied into tests/data with their copyright).
TEST_F(FrameModules, GifsOfOtherEncodersLoadAsPillowShowsThem) {
  for (const char* file : {"cat.gif", "jim.gif", "ring.gif", "strike.gif"}) {
    SCOPED_TRACE(file);
    const std::string path = dir_ + "/" + file;
    std::filesystem::copy_file(std::string(ZERKO_TESTDATA_DIR) + "/gif/libtiff-doc/" + file, path);
    Image image;
    ASSERT_EQ(LoadImage(image, path), IMGERR_OK);
    EXPECT_EQ(image.bits.frameCount, 1);
    EXPECT_EQ(MaxDifference(PictureOf(image.bits), PillowDecode(path)), 0);
  }
}

// Where viewers differ, ours shows what browsers show: a frame disposed to
// "background" leaves transparent screen (white), not the background colour
// (Pillow paints the background colour when the file has no transparency).
TEST_F(FrameModules, GifBackgroundDisposalLeavesTransparentScreen) {
  const Bytes gif = {
      'G', 'I', 'F', '8', '9', 'a', 2, 0, 1, 0, 0x81, 1, 0,  // 2 x 1, table of 4, background red
      0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255,             // black, red, green, blue
      0x21, 0xF9, 4, 2 << 2, 0, 0, 0, 0,                    // frame 0: dispose to background
      0x2C, 0, 0, 0, 0, 2, 0, 1, 0, 0, 2, 2, 0x04, 0x0A, 0,  // 2 x 1 black (LZW: clear 0 0 end)
      0x21, 0xF9, 4, 1 << 2, 0, 0, 0, 0,                    // frame 1: left in place
      0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x54, 0x01, 0,  // 1 x 1 green at 0,0 (clear 2 end)
      0x3B};
  const std::string path = dir_ + "/clear.gif";
  WriteBytes(path, gif);
  Image image;
  ASSERT_EQ(LoadImage(image, path), IMGERR_OK);
  ASSERT_EQ(image.bits.frameCount, 2);
  EXPECT_EQ(image.bits.header->biBitCount, 24);
  Picture first = PictureOf(image.bits);
  EXPECT_EQ(first.rgb, (std::vector<std::uint8_t>{0, 0, 0, 0, 0, 0}));
  ImgLoadOptions o = OptionsWith(IMGOPT_TRUE_COLOR);
  ASSERT_EQ(image.LoadFrame(&o, 1), IMGERR_OK);
  EXPECT_EQ(PictureOf(image.bits).rgb, (std::vector<std::uint8_t>{0, 255, 0, 255, 255, 255}));
}

TEST_F(FrameModules, ReadInfoCountsTheFramesWithoutPixels) {
  for (const FramesCase& c : kFramesCases) {
    SCOPED_TRACE(c.file);
    Image image;
    ImgBits info;
    info.Reset();
    ASSERT_EQ(image.ReadInfo(z::DevicePath(File(c.file)).c_str(), &info, nullptr), 1);
    EXPECT_EQ(info.frameCount, c.frames);
    EXPECT_EQ(info.origWidth, 61);
    EXPECT_EQ(info.origHeight, 47);
    EXPECT_EQ(info.bitmap, nullptr);
  }
}

// Without IMGOPT_TRUE_COLOR colour frames become 5-6-5; GIF indices keep
// their table.
TEST_F(FrameModules, LaterFramesFollowTheLoadOptions) {
  for (const char* file : {"disposals_flat.gif", "local_tables.gif", "pages_tiff_lzw.tif", "animated_lossless.webp"}) {
    SCOPED_TRACE(file);
    PillowFrames(file);
    Image image;
    ASSERT_EQ(LoadImage(image, File(file), 0), IMGERR_OK);
    ImgLoadOptions o = OptionsWith(0);
    ASSERT_EQ(image.LoadFrame(&o, 3), IMGERR_OK);
    const bool indexed = std::string(file) == "disposals_flat.gif";
    EXPECT_EQ(image.bits.header->biBitCount, indexed ? 8 : 16);
    EXPECT_LE(MaxDifference565(PictureOf(image.bits), PillowFrame(file, 3)), 1);
    o = OptionsWith(IMGOPT_FIT | IMGOPT_TRUE_COLOR, 20, 20);
    ASSERT_EQ(image.LoadFrame(&o, 2), IMGERR_OK);
    EXPECT_LT(image.bits.header->biWidth, 61);
  }
}

TEST_F(FrameModules, SizesDeclaredBeyondReasonAreRefusedBeforeAllocating) {
  for (const char* file : {"huge_screen.gif", "huge_page.tif", "huge_canvas.webp"}) {
    SCOPED_TRACE(file);
    Image image;
    EXPECT_EQ(LoadImage(image, File(file)), IMGERR_NO_MEMORY);
    EXPECT_EQ(image.bits.bitmap, nullptr);
  }
}

// Cut anywhere, damaged anywhere: an error code and no pixels, or a picture.
TEST_F(FrameModules, CutAndDamagedFilesGiveErrorCodes) {
  for (const char* file : {"disposals.gif", "local_tables.gif", "pages_tiff_lzw.tif", "pages_jpeg.tif",
                           "tiles.tif", "animated_lossy.webp", "alpha_lossless.webp"}) {
    SCOPED_TRACE(file);
    const Bytes good = ReadBytes(File(file));
    const std::u16string name = z::WideFromUtf8(file);
    for (std::size_t length = 0; length < good.size(); length += good.size() / 23 + 1) {
      OwnedBits b;
      const ImgError r = DecodeBytes(name.c_str(), Bytes(good.begin(), good.begin() + static_cast<long>(length)),
                                     &b.bits);
      EXPECT_TRUE(r == IMGERR_OK || r == IMGERR_READ_FAILED || r == IMGERR_CORRUPT) << length << std::hex << r;
      EXPECT_EQ(r == IMGERR_OK, b.bits.bitmap != nullptr);
    }
    for (std::size_t at = 0; at < good.size(); at += good.size() / 31 + 1) {
      Bytes bad = good;
      bad[at] ^= 0x5A;
      OwnedBits d;
      const ImgError r = DecodeBytes(name.c_str(), bad, &d.bits);
      EXPECT_TRUE(r == IMGERR_OK || r == IMGERR_CORRUPT || r == IMGERR_READ_FAILED || r == IMGERR_COLOR_MODE ||
                  r == IMGERR_NO_MEMORY)
          << at << " " << std::hex << r;
      EXPECT_EQ(r == IMGERR_OK, d.bits.bitmap != nullptr);
    }
  }
}

class FrameModulesRoundTrip : public FrameModules, public testing::WithParamInterface<int> {};

// TIFF keeps every pixel (palette pictures as 8-bit indices); lossless WebP
// too; GIF keeps pictures of up to 8 bits and maps deeper ones onto a table
// of 256 colours made for them, which Pillow reads as we do.
TEST_P(FrameModulesRoundTrip, WrittenFilesReadBackAndPillowAgrees) {
  const int depth = GetParam();
  std::unique_ptr<Image> image = PatternImage(37, 23, depth);
  ASSERT_TRUE(image);
  const Picture original = PictureOf(image->bits);
  struct Target {
    const char* name;
    int quality;
    bool exact;
  } const targets[] = {{"/round_deflate.tif", 90, true}, {"/round_lzw.tif", 10, true},
                       {"/round.webp", 100, true}, {"/round.gif", 90, depth <= 8}};
  for (const Target& t : targets) {
    SCOPED_TRACE(t.name);
    const std::string path = dir_ + t.name;
    ASSERT_EQ(SaveImage(*image, path, t.quality), IMGERR_OK);
    Image back;
    ASSERT_EQ(LoadImage(back, path), IMGERR_OK);
    const Picture ours = PictureOf(back.bits);
    const Picture pillow = PillowDecode(path);
    EXPECT_EQ(MaxDifference(ours, pillow), 0);
    if (t.exact) {
      EXPECT_EQ(MaxDifferenceAtDepth(ours, original, depth), 0);
    } else {
      EXPECT_LT(MeanDifference(ours, original), 16.0);  // 256 colours for the pattern's hundreds
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryDepth, FrameModulesRoundTrip, testing::Values(1, 2, 4, 8, 16, 24, 32));

TEST_F(FrameModules, LossyWebpFollowsTheQualityAndStaysClose) {
  std::unique_ptr<Image> image = PatternImage(96, 64, 24, true);
  const Bytes low = EncodeBytes(u"x.webp", image->bits, 20);
  const Bytes high = EncodeBytes(u"x.webp", image->bits, 95);
  ASSERT_FALSE(low.empty());
  ASSERT_FALSE(high.empty());
  EXPECT_LT(low.size(), high.size());
  OwnedBits back;
  ImgLoadOptions o = OptionsWith(IMGOPT_TRUE_COLOR);
  ASSERT_EQ(DecodeBytes(u"x.webp", high, &back.bits, &o), IMGERR_OK);
  EXPECT_EQ(std::u16string(back.bits.encoding), u"WebP Lossy");
  EXPECT_LT(MeanDifference(PictureOf(back.bits), PictureOf(image->bits)), 4.0);
}

std::string Zimg(const std::vector<std::string>& args, int* status, std::string* err = nullptr) {
  std::vector<std::string> words = {std::string(ZERKO_BIN_DIR) + "/zimg"};
  words.insert(words.end(), args.begin(), args.end());
  return CaptureCommand(words, status, err);
}

Picture LoadPicture(const std::string& path) {
  Image image;
  return LoadImage(image, path) == IMGERR_OK ? PictureOf(image.bits) : Picture{};
}

TEST_F(FrameModules, ZimgWritesEveryFrameAndConvertsOne) {
  const std::string file = "disposals_flat.gif";
  PillowFrames(file);
  int status = -1;
  EXPECT_EQ(Zimg({"info", File(file)}, &status), "61x47 8-bit GIF LZW\n6 frames\n");
  EXPECT_EQ(Zimg({"frames", File(file), dir_ + "/f%02d.bmp"}, &status), "6 frames\n");
  EXPECT_EQ(status, 0);
  for (int n = 0; n < 6; ++n) {
    SCOPED_TRACE(n);
    char name[16];
    std::snprintf(name, sizeof name, "/f%02d.bmp", n);
    EXPECT_EQ(MaxDifference(LoadPicture(dir_ + name), PillowFrame(file, n)), 0);
  }
  Zimg({"convert", File("pages_tiff_deflate.tif"), dir_ + "/page3.bmp", "--frame", "3"}, &status);
  EXPECT_EQ(status, 0);
  PillowFrames("pages_tiff_deflate.tif");
  EXPECT_LE(MaxDifference(LoadPicture(dir_ + "/page3.bmp"), PillowFrame("pages_tiff_deflate.tif", 3)), 1);
}

TEST_F(FrameModules, ZimgRefusesMissingFramesAndPatternsWithoutOneNumber) {
  int status = -1;
  std::string err;
  Zimg({"convert", File("still.gif"), dir_ + "/x.bmp", "--frame", "1"}, &status, &err);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(err, "zimg: " + File("still.gif") + ": The image has no such frame.\n");
  for (const char* pattern : {"/f.bmp", "/f%d%d.bmp", "/f%s.bmp", "/f%x.bmp", "/f%0123456789d.bmp"}) {
    SCOPED_TRACE(pattern);
    Zimg({"frames", File("still.gif"), dir_ + pattern}, &status, &err);
    EXPECT_EQ(status, 2);
  }
  EXPECT_EQ(Zimg({"frames", File("still.gif"), dir_ + "/s%d%%.bmp"}, &status), "1 frame\n");
  EXPECT_TRUE(std::filesystem::exists(dir_ + "/s0%.bmp"));
}

TEST_F(FrameModules, ZimgFormatsShowsTheThreeModules) {
  int status = -1;
  const std::string out = Zimg({"formats"}, &status);
  EXPECT_EQ(status, 0);
  for (const char* module : {"ZImgGif.dll", "ZImgTiff.dll", "ZImgWebp.dll"}) {
    EXPECT_NE(out.find(std::string("read/write ") + module), std::string::npos) << out;
  }
}

}  // namespace
}  // namespace z::test
