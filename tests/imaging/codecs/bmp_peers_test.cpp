// BMP files of other programs, written at test time: every depth that
// ImageMagick and Pillow write with a 40-byte header decodes to the pixels
// Pillow decodes; and the files we write decode in Pillow to our pixels.
#include <gtest/gtest.h>

#include <random>

#include "tests/imaging/codecs/bmp_test_support.h"
#include "tests/support/test_support.h"

namespace z::test {
namespace {

// A picture with smooth and noisy parts, of an odd width so rows are padded.
Picture SourcePicture() {
  Picture p{67, 45, {}};
  std::mt19937 random(5);
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      bool noisy = x > 40;
      p.rgb.push_back(static_cast<std::uint8_t>(noisy ? random() : x * 6));
      p.rgb.push_back(static_cast<std::uint8_t>(noisy ? random() : y * 5));
      p.rgb.push_back(static_cast<std::uint8_t>(noisy ? random() : (x + y) * 2));
    }
  }
  return p;
}

// Channels of 16-bit pixels compared at the precision they were stored at.
int MaxDifferenceAt565(const Picture& a, const Picture& b) {
  if (a.rgb.size() != b.rgb.size()) return -1;
  int worst = 0;
  for (std::size_t i = 0; i < a.rgb.size(); ++i) {
    int keep = i % 3 == 1 ? 0xFC : 0xF8;
    worst = std::max(worst, std::abs((a.rgb[i] & keep) - (b.rgb[i] & keep)));
  }
  return worst;
}

int FileBitCount(const Bytes& f) { return f.size() > 30 ? f[28] | (f[29] << 8) : 0; }

class Peers : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = MakeTempDir("peers");
    source_ = dir_ + "/source.ppm";
    WritePpm(source_, SourcePicture());
  }

  // Our decode of a peer's file against Pillow's decode of it.
  void ExpectSameAsPillow(const std::string& path, int expectedBits, DWORD expectedCompression) {
    SCOPED_TRACE(path);
    Bytes file = ReadBytes(path);
    ASSERT_GT(file.size(), 54u);
    EXPECT_EQ(Le32At(file, 14), 40u);
    EXPECT_EQ(FileBitCount(file), expectedBits);
    EXPECT_EQ(Le32At(file, 30), expectedCompression);
    ImgLoadOptions o = OptionsWith(IMGOPT_TRUE_COLOR);
    OwnedBits b;
    ASSERT_EQ(DecodeBmp(file, &b.bits, &o), IMGERR_OK);
    std::string decoded = path + ".pillow.ppm";
    ASSERT_EQ(RunPillow({"decode", path, decoded}), 0);
    Picture theirs = ReadPpm(decoded);
    Picture ours = PictureOf(b.bits);
    int diff = expectedBits == 16 ? MaxDifferenceAt565(ours, theirs) : MaxDifference(ours, theirs);
    EXPECT_EQ(diff, 0);
  }

  std::string dir_;
  std::string source_;
};

// ImageMagick writes 16-bit files with a 40-byte header but without their
// masks (and Pillow writes none), so no peer gives a 16-bit file of that form.
TEST_F(Peers, ImageMagickFiles) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int bits;
    DWORD compression;
  } cases[] = {
      {"mono", {"-monochrome"}, 1, BI_RGB},
      {"pal16", {"-colors", "16", "-type", "Palette"}, 4, BI_RGB},
      {"pal256", {"-colors", "200", "-type", "Palette", "-compress", "None"}, 8, BI_RGB},
      {"rle8", {"-colors", "200", "-type", "Palette", "-compress", "RLE"}, 8, BI_RLE8},
      {"rgb24", {"-type", "TrueColor"}, 24, BI_RGB},
      {"argb32", {"-alpha", "set", "-channel", "A", "-evaluate", "set", "60%", "+channel", "-define", "bmp3:alpha=true"},
       32, BI_RGB},
  };
  for (const Case& c : cases) {
    std::string out = dir_ + "/im-" + c.name + ".bmp";
    std::vector<std::string> words = {"convert", source_};
    words.insert(words.end(), c.args.begin(), c.args.end());
    words.push_back("BMP3:" + out);
    ASSERT_EQ(z::test::Run(words), 0) << c.name;
    ExpectSameAsPillow(out, c.bits, c.compression);
  }
}

TEST_F(Peers, PillowFiles) {
  struct Case {
    const char* mode;
    int bits;
  } cases[] = {{"1", 1}, {"L", 8}, {"P", 8}, {"P16", 8}, {"RGB", 24}, {"RGBA", 32}};
  for (const Case& c : cases) {
    std::string out = dir_ + "/pil-" + c.mode + ".bmp";
    ASSERT_EQ(RunPillow({"write", c.mode, source_, out}), 0) << c.mode;
    ExpectSameAsPillow(out, c.bits, BI_RGB);
  }
}

TEST_F(Peers, PillowDecodesOurFiles) {
  for (int bits : {1, 4, 8, 16, 24, 32}) {
    SCOPED_TRACE(bits);
    OwnedBits image;
    ASSERT_EQ(GetMemAlloc()->CreateDib(&image.bits.dib, 67, 45, bits, nullptr, 0), 1);
    std::mt19937 random(static_cast<unsigned>(bits));
    auto* p = static_cast<std::uint8_t*>(image.bits.bits);
    for (DWORD i = 0; i < image.bits.header->biSizeImage; ++i) p[i] = static_cast<std::uint8_t>(random());
    std::string path = dir_ + "/ours-" + std::to_string(bits) + ".bmp";
    WriteBytes(path, EncodeBmp(image.bits));
    std::string decoded = path + ".ppm";
    ASSERT_EQ(RunPillow({"decode", path, decoded}), 0);
    Picture theirs = ReadPpm(decoded);
    Picture ours = PictureOf(image.bits);
    EXPECT_EQ(bits == 16 ? MaxDifferenceAt565(ours, theirs) : MaxDifference(ours, theirs), 0);
  }
}

}  // namespace
}  // namespace z::test
