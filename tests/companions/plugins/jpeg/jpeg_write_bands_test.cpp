// Pictures encoded in bands on several threads are one baseline file (one
// header with the one-core encode's tables, restart markers at the bands'
// boundaries numbered on modulo 8, one EOI) that libjpeg-turbo, Pillow and
// ImageMagick decode to the pixels of the one-core encode.
#include <cctype>
#include <string>
#include <thread>
#include <vector>

#include "companions/plugins/common/worker_threads.h"
#include "companions/plugins/jpeg/jpeg_write_bands.h"
#include "companions/plugins/jpeg/jpeg_codec.h"
#include "companions/plugins/jpeg/jpeg_encoder_settings.h"
#include "io/mem_stream.h"
#include "tests/companions/plugins/plugin_test_support.h"

namespace z::test {
namespace {

constexpr int kThreads = 4;

// The segments before the scan, and the markers inside and after it.
struct Markers {
  std::vector<Bytes> header;  // whole segments, marker first
  int frames = 0;             // SOF0
  int otherFrames = 0;        // any other SOFn
  int scans = 0;
  int width = 0;
  int height = 0;
  int restartInterval = 0;
  std::vector<int> restarts;  // n of each RSTn, in order
  bool endsWithEoi = false;
};

bool IsFrame(int marker) {
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

Markers ReadMarkers(const Bytes& f) {
  Markers m;
  if (f.size() < 4 || f[0] != 0xFF || f[1] != 0xD8) return m;
  std::size_t at = 2;
  while (at + 4 <= f.size() && f[at] == 0xFF) {
    const int marker = f[at + 1];
    const std::size_t length = f[at + 2] << 8 | f[at + 3];
    if (at + 2 + length > f.size()) return m;
    m.header.emplace_back(f.begin() + static_cast<std::ptrdiff_t>(at),
                          f.begin() + static_cast<std::ptrdiff_t>(at + 2 + length));
    if (marker == 0xC0) {
      ++m.frames;
      m.height = f[at + 5] << 8 | f[at + 6];
      m.width = f[at + 7] << 8 | f[at + 8];
    } else if (IsFrame(marker)) {
      ++m.otherFrames;
    }
    if (marker == 0xDD) m.restartInterval = f[at + 4] << 8 | f[at + 5];
    at += 2 + length;
    if (marker != 0xDA) continue;
    ++m.scans;
    // Entropy-coded data: FF is followed by a stuffed 00, a restart marker,
    // or the end of the image, which must be the file's last two bytes.
    for (; at + 1 < f.size(); ++at) {
      if (f[at] != 0xFF || f[at + 1] == 0x00) continue;
      if (f[at + 1] >= 0xD0 && f[at + 1] <= 0xD7) {
        m.restarts.push_back(f[at + 1] - 0xD0);
        ++at;
        continue;
      }
      m.endsWithEoi = f[at + 1] == 0xD9 && at + 2 == f.size();
      return m;
    }
  }
  return m;
}

std::vector<Bytes> WithoutRestartInterval(std::vector<Bytes> segments) {
  std::erase_if(segments, [](const Bytes& s) { return s[1] == 0xDD; });
  return segments;
}

Bytes Encode(Image& image, int quality, int threads, ImgError* result) {
  SetJpegEncoderThreads(threads);
  const BITMAPINFOHEADER& header = *image.bits.header;
  Bytes block(static_cast<std::size_t>(header.biWidth) * static_cast<std::size_t>(header.biHeight) * 4 + 65536);
  ImgStream* s = nullptr;
  EXPECT_EQ(OpenMemStream(&s, block.data(), static_cast<INT>(block.size())), 0);
  JpegCodec codec;
  *result = codec.Save(s, &image.bits, nullptr, quality);
  block.resize(static_cast<std::size_t>(s->Tell()));
  s->Destroy();
  SetJpegEncoderThreads(0);
  return block;
}

Picture OurDecode(const Bytes& file) {
  Bytes copy = file;
  ImgStream* s = nullptr;
  if (OpenMemStream(&s, copy.data(), static_cast<INT>(copy.size())) != 0) return {};
  JpegCodec codec;
  OwnedBits bits;
  ImgLoadOptions options = OptionsWith(IMGOPT_TRUE_COLOR);
  const ImgError loaded = codec.Load(s, &bits.bits, &options);
  s->Destroy();
  return loaded == IMGERR_OK ? PictureOf(bits.bits) : Picture{};
}

Picture ToolDecode(const std::vector<std::string>& command, const std::string& out) {
  return Run(command) == 0 ? ReadPpm(out) : Picture{};
}

// Every decoder's pixels of the file at path.
std::vector<Picture> PeerDecodes(const std::string& path) {
  return {PillowDecode(path), ToolDecode({"convert", path, "ppm:" + path + ".magick.ppm"}, path + ".magick.ppm"),
          ToolDecode({"djpeg", "-rgb", "-outfile", path + ".djpeg.ppm", path}, path + ".djpeg.ppm")};
}

// 8-bit grey with the identity table, which is written as greyscale JPEG.
std::unique_ptr<Image> GreyImage(int width, int height) {
  auto image = std::make_unique<Image>();
  DWORD grey[256];
  for (DWORD i = 0; i < 256; ++i) grey[i] = i * 0x010101;
  if (!image->Create(width, height, 8, grey, 256)) return nullptr;
  const std::size_t stride = (static_cast<std::size_t>(width) + 3) & ~std::size_t{3};
  auto* rows = static_cast<BYTE*>(image->bits.bits);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) rows[(height - 1 - y) * stride + x] = static_cast<BYTE>((x * 3 + y * y / 7) % 256);
  }
  return image;
}

struct BandCase {
  const char* what;
  int width;
  int height;
  int bitCount;  // 0: 8-bit grey
  int quality;
};

const BandCase kBandCases[] = {
    // Ten bands on four threads: the restart numbers wrap.
    {"partial MCUs across and down", 1283, 717, 24, 95},
    {"whole MCUs from BGRX rows", 640, 480, 32, 95},
    {"halved chroma with a short last band", 723, 405, 24, 80},
    {"converted 565 rows", 601, 451, 16, 95},
    {"grey", 1001, 999, 0, 95},
    // ImageMagick's policy allows at most 16000 pixels either way.
    {"thin and tall", 13, 15999, 24, 95},
    {"one row", 16000, 1, 24, 95},
};

class JpegBands : public PluginTest, public testing::WithParamInterface<BandCase> {};

TEST_P(JpegBands, DecodeEverywhereAsTheOneCoreEncode) {
  const BandCase& c = GetParam();
  std::unique_ptr<Image> image =
      c.bitCount ? PatternImage(c.width, c.height, c.bitCount, true) : GreyImage(c.width, c.height);
  ASSERT_TRUE(image);
  ImgError oneResult = IMGERR_INTERNAL, bandsResult = IMGERR_INTERNAL;
  const Bytes one = Encode(*image, c.quality, 1, &oneResult);
  const Bytes bands = Encode(*image, c.quality, kThreads, &bandsResult);
  ASSERT_EQ(oneResult, IMGERR_OK);
  ASSERT_EQ(bandsResult, IMGERR_OK);

  const JpegBandPlan plan =
      PlanJpegBands(c.width, c.height, c.bitCount ? 3 : 1, c.quality >= kFullChromaQuality, kThreads);
  const Markers single = ReadMarkers(one), joined = ReadMarkers(bands);
  EXPECT_EQ(single.restartInterval, 0);
  EXPECT_TRUE(single.restarts.empty());
  EXPECT_EQ(joined.frames, 1);
  EXPECT_EQ(joined.otherFrames, 0);
  EXPECT_EQ(joined.scans, 1);
  EXPECT_EQ(joined.width, c.width);
  EXPECT_EQ(joined.height, c.height);
  EXPECT_TRUE(joined.endsWithEoi);
  EXPECT_EQ(WithoutRestartInterval(joined.header), single.header);
  EXPECT_EQ(joined.restartInterval, static_cast<int>(plan.restartInterval));
  ASSERT_EQ(static_cast<int>(joined.restarts.size()), plan.count - 1);
  for (std::size_t i = 0; i < joined.restarts.size(); ++i) EXPECT_EQ(joined.restarts[i], static_cast<int>(i % 8));

  const Picture ours = OurDecode(bands);
  ASSERT_EQ(ours.width, c.width);
  EXPECT_EQ(ours.rgb, OurDecode(one).rgb);
  WriteBytes(dir_ + "/one.jpg", one);
  WriteBytes(dir_ + "/bands.jpg", bands);
  const std::vector<Picture> fromOne = PeerDecodes(dir_ + "/one.jpg"), fromBands = PeerDecodes(dir_ + "/bands.jpg");
  for (std::size_t peer = 0; peer < fromOne.size(); ++peer) {
    SCOPED_TRACE(peer);
    ASSERT_EQ(fromBands[peer].width, c.width);
    EXPECT_EQ(fromBands[peer].rgb, fromOne[peer].rgb);
  }
}

std::string CaseName(const testing::TestParamInfo<BandCase>& info) {
  std::string name = info.param.what;
  for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Shapes, JpegBands, testing::ValuesIn(kBandCases), CaseName);

// Without a fixed thread count every processor gets bands.
TEST_F(PluginTest, JpegBandsAreTheDefaultWithMoreThanOneProcessor) {
  std::unique_ptr<Image> image = PatternImage(1280, 720, 24, true);
  ImgError result = IMGERR_INTERNAL;
  const Markers markers = ReadMarkers(Encode(*image, 95, 0, &result));
  ASSERT_EQ(result, IMGERR_OK);
  const int processors = static_cast<int>(std::thread::hardware_concurrency());
  EXPECT_EQ(markers.restarts.size() + 1,
            static_cast<std::size_t>(PlanJpegBands(1280, 720, 3, true, WorkerThreads(0)).count));
  EXPECT_EQ(markers.restartInterval != 0, processors > 1);
}

// Tables made for the picture only change how the same coefficients are
// coded; such pictures stay in one piece, their tables differing from the
// standard ones.
TEST_F(PluginTest, JpegOptimizedHuffmanTablesKeepThePixels) {
  std::unique_ptr<Image> image = PatternImage(1283, 717, 24, true);
  ImgError standardResult = IMGERR_INTERNAL, optimizedResult = IMGERR_INTERNAL;
  const Bytes standard = Encode(*image, 95, kThreads, &standardResult);
  SetJpegOptimizedHuffman(true);
  const Bytes optimized = Encode(*image, 95, kThreads, &optimizedResult);
  SetJpegOptimizedHuffman(false);
  ASSERT_EQ(standardResult, IMGERR_OK);
  ASSERT_EQ(optimizedResult, IMGERR_OK);
  const Markers markers = ReadMarkers(optimized);
  EXPECT_EQ(markers.restartInterval, 0);
  EXPECT_TRUE(markers.endsWithEoi);
  EXPECT_NE(markers.header, WithoutRestartInterval(ReadMarkers(standard).header));
  EXPECT_LT(optimized.size(), standard.size());
  EXPECT_EQ(OurDecode(optimized).rgb, OurDecode(standard).rgb);
}

// A picture big enough for bands, into a stream too small for it.
TEST_F(PluginTest, JpegBandsReportAShortWrite) {
  std::unique_ptr<Image> image = PatternImage(1280, 720, 24, true);
  SetJpegEncoderThreads(kThreads);
  Bytes block(4096);
  ImgStream* s = nullptr;
  ASSERT_EQ(OpenMemStream(&s, block.data(), static_cast<INT>(block.size())), 0);
  JpegCodec codec;
  EXPECT_EQ(codec.Save(s, &image->bits, nullptr, 95), IMGERR_WRITE_FAILED);
  s->Destroy();
  SetJpegEncoderThreads(0);
}

struct PlanCase {
  int width;
  int height;
  int components;
  bool fullChroma;
  int threads;
  bool split;
};

// Bands are whole MCU rows, one restart interval each, and no interval is
// longer than DRI holds.
TEST(JpegBandPlan, BandsAreWholeMcuRowsOfOneRestartInterval) {
  const PlanCase cases[] = {
      {1920, 1080, 3, true, 1, false},                                      // one thread
      {200, 200, 3, true, 16, false},                                       // too small to pay
      {1000, 1, 3, true, 16, false},                                        // one MCU row
      {4000, 70000, 1, true, 16, false},                                    // taller than a file can say
      {1920, 1080, 3, true, 4, true},    {3840, 2160, 3, false, 16, true},  // 4:2:0
      {13, 15999, 3, true, 16, true},    {65000, 1000, 3, true, 2, true},   // DRI's 16 bits bound the band
  };
  for (const PlanCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " on " << c.threads);
    const JpegBandPlan plan = PlanJpegBands(c.width, c.height, c.components, c.fullChroma, c.threads);
    EXPECT_EQ(plan.count > 1, c.split);
    if (!c.split) {
      EXPECT_EQ(plan.restartInterval, 0u);
      continue;
    }
    const int mcu = c.fullChroma || c.components == 1 ? 8 : 16;
    EXPECT_EQ(plan.rows % mcu, 0);
    EXPECT_GE(plan.rows * plan.count, c.height);
    EXPECT_LT(plan.rows * (plan.count - 1), c.height);
    EXPECT_EQ(plan.restartInterval, static_cast<unsigned>(plan.rows / mcu * ((c.width + mcu - 1) / mcu)));
    EXPECT_LE(plan.restartInterval, 65535u);
  }
}

}  // namespace
}  // namespace z::test
