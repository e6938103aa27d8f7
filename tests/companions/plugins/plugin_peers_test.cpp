// Files of Pillow and ImageMagick, written at test time, load through the
// plug-in modules with the pixels Pillow decodes; what the modules write,
// from every depth an image holds, decodes in Pillow to the image's pixels.
#include <string>

#include "tests/companions/plugins/plugin_test_support.h"
#include "platform/kernel/paths.h"
#include "tests/support/test_support.h"

namespace z::test {
namespace {

struct PeerCase {
  const char* file;
  int sourceBits;       // origBitCount: bits per pixel as stored
  int bitmapBits;       // of the loaded bitmap (with IMGOPT_TRUE_COLOR)
  const char16_t* encoding;
};

constexpr char16_t kPng[] = u"PNG Deflate";
constexpr char16_t kPngInterlaced[] = u"PNG Deflate Interlaced";
constexpr char16_t kBaseline[] = u"Baseline JPEG";
constexpr char16_t kProgressive[] = u"Progressive JPEG";

const PeerCase kPeerCases[] = {
    {"grey1.png", 1, 1, kPng},
    {"grey2.png", 2, 8, kPng},
    {"grey4.png", 4, 8, kPng},
    {"grey8.png", 8, 8, kPng},
    {"grey16.png", 16, 8, kPng},
    {"grey8_trns.png", 8, 8, kPng},
    {"greyalpha8.png", 16, 8, kPng},
    {"greyalpha16.png", 32, 8, kPng},
    {"palette1.png", 1, 1, kPng},
    {"palette2.png", 2, 8, kPng},
    {"palette4.png", 4, 4, kPng},
    {"palette8.png", 8, 8, kPng},
    {"palette8_trns.png", 8, 8, kPng},
    {"rgb8.png", 24, 24, kPng},
    {"rgb16.png", 48, 24, kPng},
    {"rgb8_trns.png", 24, 24, kPng},
    {"rgba8.png", 32, 24, kPng},
    {"rgba16.png", 64, 24, kPng},
    {"rgb8_interlaced.png", 24, 24, kPngInterlaced},
    {"rgba8_interlaced.png", 32, 24, kPngInterlaced},
    {"baseline.jpg", 24, 24, kBaseline},
    {"progressive.jpg", 24, 24, kProgressive},
    {"magick_progressive.jpg", 24, 24, kProgressive},
    {"grey.jpg", 8, 8, kBaseline},
    {"full_chroma.jpg", 24, 24, kBaseline},
    {"cmyk.jpg", 32, 24, kBaseline},
    {"restart.jpg", 24, 24, kBaseline},
};

// JPEG files decode through the same library as Pillow's; a channel may still
// differ by this much (rounding of the colour conversion).
constexpr int kJpegTolerance = 1;

bool IsJpeg(const std::string& file) { return file.ends_with(".jpg"); }

class CodecModulePeers : public PluginTest {
 protected:
  void SetUp() override {
    PluginTest::SetUp();
    // An odd size, so that rows are padded and chroma blocks partial.
    std::unique_ptr<Image> source = PatternImage(101, 67, 24, true);
    ASSERT_TRUE(source);
    WritePpm(dir_ + "/source.ppm", PictureOf(source->bits));
    ASSERT_EQ(RunPlugins({"make", dir_ + "/source.ppm", dir_}), 0);
  }
};

TEST_F(CodecModulePeers, LoadWithThePixelsPillowDecodes) {
  for (const PeerCase& c : kPeerCases) {
    SCOPED_TRACE(c.file);
    const std::string path = dir_ + "/" + c.file;
    Image image;
    ASSERT_EQ(LoadImage(image, path), IMGERR_OK);
    EXPECT_EQ(image.bits.header->biBitCount, c.bitmapBits);
    EXPECT_EQ(image.bits.origBitCount, c.sourceBits);
    EXPECT_EQ(image.bits.origWidth, 101);
    EXPECT_EQ(image.bits.origHeight, 67);
    EXPECT_EQ(std::u16string(image.bits.encoding), c.encoding);
    const Picture expected = PillowDecode(path);
    ASSERT_EQ(expected.width, 101);
    EXPECT_LE(MaxDifference(PictureOf(image.bits), expected), IsJpeg(c.file) ? kJpegTolerance : 0);
  }
}

TEST_F(CodecModulePeers, ReadInfoGivesTheFactsWithoutPixels) {
  for (const PeerCase& c : kPeerCases) {
    SCOPED_TRACE(c.file);
    Image image;
    ImgBits info;
    info.Reset();
    ASSERT_EQ(image.ReadInfo(z::DevicePath(dir_ + "/" + c.file).c_str(), &info, nullptr), 1);
    EXPECT_EQ(info.origBitCount, c.sourceBits);
    EXPECT_EQ(info.origWidth, 101);
    EXPECT_EQ(std::u16string(info.encoding), c.encoding);
    EXPECT_EQ(info.bitmap, nullptr);
  }
}

// Without IMGOPT_TRUE_COLOR colour sources become 5-6-5; grey and palette
// images keep their tables.
TEST_F(CodecModulePeers, ColourLoadsAs565UnlessTrueColourIsAsked) {
  for (const char* file : {"rgb8.png", "rgba16.png", "baseline.jpg", "cmyk.jpg", "grey.jpg", "palette4.png"}) {
    SCOPED_TRACE(file);
    const std::string path = dir_ + "/" + file;
    Image image;
    ASSERT_EQ(LoadImage(image, path, 0), IMGERR_OK);
    const bool colour = std::string(file) != "grey.jpg" && std::string(file) != "palette4.png";
    EXPECT_EQ(image.bits.header->biBitCount, colour ? 16 : std::string(file) == "grey.jpg" ? 8 : 4);
    EXPECT_LE(MaxDifference565(PictureOf(image.bits), PillowDecode(path)), IsJpeg(file) ? kJpegTolerance + 4 : 0);
  }
}

class CodecModuleRoundTrip : public PluginTest, public testing::WithParamInterface<int> {};

TEST_P(CodecModuleRoundTrip, PngKeepsEveryPixelAndPillowAgrees) {
  const int depth = GetParam();
  std::unique_ptr<Image> image = PatternImage(37, 23, depth);
  ASSERT_TRUE(image);
  const Picture original = PictureOf(image->bits);
  const std::string path = dir_ + "/round.png";
  ASSERT_EQ(SaveImage(*image, path), IMGERR_OK);

  Image back;
  ASSERT_EQ(LoadImage(back, path), IMGERR_OK);
  EXPECT_EQ(back.bits.origBitCount, depth <= 8 ? depth : 24);
  // Palette images stay palette images (2-bit ones come back as 8-bit).
  EXPECT_EQ(back.bits.header->biBitCount, depth == 2 ? 8 : depth <= 8 ? depth : 24);
  const Picture ours = PictureOf(back.bits);
  const Picture pillow = PillowDecode(path);
  EXPECT_EQ(MaxDifferenceAtDepth(ours, original, depth), 0);
  EXPECT_EQ(MaxDifferenceAtDepth(pillow, original, depth), 0);
}

TEST_P(CodecModuleRoundTrip, JpegStaysCloseAndPillowDecodesItAsWeDo) {
  const int depth = GetParam();
  std::unique_ptr<Image> image = PatternImage(64, 48, depth, true);
  ASSERT_TRUE(image);
  const std::string path = dir_ + "/round.jpg";
  ASSERT_EQ(SaveImage(*image, path, 95), IMGERR_OK);

  Image back;
  ASSERT_EQ(LoadImage(back, path), IMGERR_OK);
  const Picture ours = PictureOf(back.bits);
  EXPECT_LE(MaxDifference(ours, PillowDecode(path)), kJpegTolerance);
  // Palette patterns are noise to a JPEG; smooth pictures stay close (16-bit
  // pictures read back by shifting, a little darker).
  EXPECT_LT(MeanDifference(ours, PictureOf(image->bits)), depth <= 8 ? 40.0 : 4.0);
}

using CodecModuleWriting = PluginTest;

// Rows of every length around the filters' 16-byte groups, one row or a few.
TEST_F(CodecModuleWriting, PngRowsOfEveryShapeRoundTrip) {
  for (int depth : {1, 4, 8, 24}) {
    for (int width : {1, 2, 5, 6, 11, 16, 17, 22}) {
      for (int height : {1, 3}) {
        SCOPED_TRACE(testing::Message() << depth << " bits " << width << "x" << height);
        std::unique_ptr<Image> image = PatternImage(width, height, depth);
        ImgError saved = IMGERR_INTERNAL;
        const Bytes file = EncodeBytes(u"x.png", image->bits, 0, &saved);
        ASSERT_EQ(saved, IMGERR_OK);
        OwnedBits back;
        ImgLoadOptions o = OptionsWith(IMGOPT_TRUE_COLOR);
        ASSERT_EQ(DecodeBytes(u"x.png", file, &back.bits, &o), IMGERR_OK);
        EXPECT_EQ(MaxDifference(PictureOf(back.bits), PictureOf(image->bits)), 0);
      }
    }
  }
}

// A picture large enough to be compressed in several bands on several
// threads: the joined stream decodes in Pillow to the same pixels.
TEST_F(CodecModuleWriting, PngBandsJoinIntoOneStream) {
  std::unique_ptr<Image> image = PatternImage(1280, 720, 24);
  const std::string path = dir_ + "/bands.png";
  ASSERT_EQ(SaveImage(*image, path), IMGERR_OK);
  EXPECT_EQ(MaxDifference(PillowDecode(path), PictureOf(image->bits)), 0);
}

INSTANTIATE_TEST_SUITE_P(EveryDepth, CodecModuleRoundTrip, testing::Values(1, 2, 4, 8, 16, 24, 32));

}  // namespace
}  // namespace z::test
