// The PNG writer's bands: on any number of threads the file is the one the
// plain one-thread path writes, its image data one zlib stream that zlib,
// libpng and Pillow take, at band boundaries and beside them; a write that
// fails anywhere is reported.
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "companions/plugins/png/png_codec.h"
#include "companions/plugins/png/png_deflate.h"
#include "companions/plugins/png/png_encoder_settings.h"
#include "imaging/core/base/mem_alloc.h"
#include "io/mem_stream.h"
#include "tests/companions/plugins/plugin_test_support.h"

namespace z::test {
namespace {

std::size_t PngRowBytes(int width, int depth) {
  return depth <= 8 ? (static_cast<std::size_t>(width) * depth + 7) / 8 : static_cast<std::size_t>(width) * 3;
}

// What the rows hold: bands of flat rows, of noise and of smooth, slightly
// noisy rows in turn, so that every way of coding a band is used; a camera's
// photo (a gradient with sensor noise); noise repeating every 64 pixels, as a
// tiled texture; or a ramp that every filter leaves as one non-zero value.
enum class Content { kMixed, kCamera, kTiledNoise, kRamp };

constexpr int kTileRows = 64;
constexpr std::size_t kTileBytes = 192;

BYTE ByteOf(Content content, int y, std::size_t i, int band, std::mt19937& random,
            std::normal_distribution<float>& noise, const Bytes& tile) {
  if (content == Content::kCamera) {
    const float level = 60.0f + static_cast<float>(i % 3) * 40.0f + static_cast<float>(i / 3 + y) / 16.0f;
    return static_cast<BYTE>(std::clamp(level + noise(random), 0.0f, 255.0f));
  }
  if (content == Content::kTiledNoise) {
    return tile[static_cast<std::size_t>(y % kTileRows) * kTileBytes + i % kTileBytes];
  }
  if (content == Content::kRamp) return static_cast<BYTE>(i - 5 * static_cast<std::size_t>(y));
  const int kind = (y / band) % 3;
  const std::size_t smooth = (i / 3 + static_cast<std::size_t>(y)) / 4 + random() % 2;
  return static_cast<BYTE>(kind == 0 ? (y / 9) * 40 + i % 3 : kind == 1 ? random() : smooth);
}

void MakePicture(int width, int height, int depth, OwnedBits* out, Content content = Content::kMixed) {
  DWORD colors[256];
  const int count = depth <= 8 ? 1 << depth : 0;
  for (int i = 0; i < count; ++i) colors[i] = static_cast<DWORD>(i * 0x0B3D17 + 0x102030) & 0xFFFFFF;
  ASSERT_TRUE(GetMemAlloc()->CreateDib(&out->bits.dib, width, height, depth, count ? colors : nullptr, count));
  const int band = PngBandRows(PngRowBytes(width, depth));
  const std::size_t stride = static_cast<std::size_t>(DibStride(width, depth));
  std::mt19937 random(static_cast<unsigned>(width * 131 + depth));
  std::normal_distribution<float> noise(0.0f, 2.0f);
  Bytes tile(kTileRows * kTileBytes);
  for (BYTE& b : tile) b = static_cast<BYTE>(random());
  auto* bits = static_cast<BYTE*>(out->bits.bits);
  for (int y = 0; y < height; ++y) {
    BYTE* row = bits + stride * static_cast<std::size_t>(y);
    for (std::size_t i = 0; i < stride; ++i) row[i] = ByteOf(content, y, i, band, random, noise, tile);
  }
}

ImgError Encode(ImgBits& bits, int threads, Bytes* file, std::size_t room = std::size_t{64} << 20) {
  SetPngEncoderThreads(threads);
  Bytes block(room + 1);
  ImgStream* stream = nullptr;
  EXPECT_EQ(OpenMemStream(&stream, block.data(), static_cast<INT>(room)), 0);
  PngCodec codec;
  const ImgError result = codec.Save(stream, &bits, nullptr, 0);
  block.resize(static_cast<std::size_t>(stream->Tell()));
  stream->Destroy();
  SetPngEncoderThreads(0);
  *file = std::move(block);
  return result;
}

std::uint32_t Be32(const BYTE* p) { return (std::uint32_t{p[0]} << 24) | (p[1] << 16) | (p[2] << 8) | p[3]; }

// The IDAT chunks' data, joined.
Bytes ImageData(const Bytes& file) {
  Bytes data;
  for (std::size_t at = 8; at + 12 <= file.size();) {
    const std::size_t length = Be32(&file[at]);
    if (std::memcmp(&file[at + 4], "IDAT", 4) == 0) {
      data.insert(data.end(), file.begin() + static_cast<long>(at + 8),
                  file.begin() + static_cast<long>(at + 8 + length));
    }
    at += 12 + length;
  }
  return data;
}

// True when zlib inflates the data to its end, Adler-32 checked, into
// exactly `expected` bytes, with nothing left over.
bool InflatesTo(const Bytes& data, std::size_t expected) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return false;
  Bytes out(expected + 1);
  z.next_in = const_cast<Bytef*>(data.data());
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  const int r = inflate(&z, Z_FINISH);
  const bool ok = r == Z_STREAM_END && z.avail_in == 0 && z.total_out == expected;
  inflateEnd(&z);
  return ok;
}

Picture LibpngDecode(const Bytes& file) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) return {};
  image.format = PNG_FORMAT_RGB;
  Picture p{static_cast<int>(image.width), static_cast<int>(image.height), {}};
  p.rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, p.rgb.data(), 0, nullptr)) return {};
  return p;
}

// 16-bit pictures are 5-6-5 or 5-5-5; the writer widens their channels by
// repeating the top bits, PictureOf by a shift.
int Tolerance(int depth) { return depth == 16 ? 7 : 0; }

struct Shape {
  int depth;
  int width;
  int bands;   // the height in whole bands...
  int offset;  // ...and rows more or fewer
  bool pillow;
  Content content = Content::kMixed;
};

constexpr Shape kShapes[] = {
    {24, 1000, 0, 1, false},
    {24, 1000, 1, -1, false},
    {24, 1000, 1, 0, false},
    {24, 1000, 1, 1, true},
    {24, 1000, 2, 1, false},
    {24, 1, 0, 1, false},
    {24, 1, 0, 3, false},
    {24, 2, 1, 1, false},
    {1, 1, 0, 2, false},
    {1, 9, 1, 1, true},
    {1, 17, 2, -1, false},
    {2, 37, 1, 1, true},
    {4, 7, 2, 0, true},
    {8, 300, 3, 5, true},
    {16, 500, 1, 1, true},
    {32, 640, 2, -1, true},
    {24, 1600, 0, 900, true},
    {24, 1000, 3, 7, true, Content::kCamera},
    {32, 700, 2, 1, false, Content::kCamera},
    {24, 1000, 2, 3, true, Content::kTiledNoise},
    {24, 1000, 1, 1, false, Content::kRamp},
};

using PngWriter = PluginTest;

TEST_F(PngWriter, AnyThreadCountWritesTheOneThreadFileAndEveryDecoderAgrees) {
  for (const Shape& s : kShapes) {
    const int band = PngBandRows(PngRowBytes(s.width, s.depth));
    const int height = s.bands * band + s.offset;
    SCOPED_TRACE(testing::Message() << s.depth << " bits " << s.width << "x" << height << " (bands of " << band
                                    << " rows)");
    OwnedBits picture;
    MakePicture(s.width, height, s.depth, &picture, s.content);
    Bytes plain;
    ASSERT_EQ(Encode(picture.bits, 1, &plain), IMGERR_OK);
    for (int threads : {2, 3, 8}) {
      Bytes banded;
      ASSERT_EQ(Encode(picture.bits, threads, &banded), IMGERR_OK);
      EXPECT_TRUE(banded == plain) << threads << " threads";
    }
    const Picture original = PictureOf(picture.bits);
    EXPECT_TRUE(InflatesTo(ImageData(plain), (PngRowBytes(s.width, s.depth) + 1) * static_cast<std::size_t>(height)));
    const Picture decoded = LibpngDecode(plain);
    ASSERT_EQ(decoded.height, height);
    EXPECT_LE(MaxDifference(decoded, original), Tolerance(s.depth));
    if (!s.pillow) continue;
    const std::string path = dir_ + "/banded.png";
    WriteBytes(path, plain);
    EXPECT_LE(MaxDifference(PillowDecode(path), original), Tolerance(s.depth));
  }
}

// Noise has few zeros once filtered, as a camera's photo has, yet where it
// repeats (a tiled texture) matches must still take it far below its
// literals, which cannot go under a bit a byte.
TEST_F(PngWriter, RepeatingNoiseIsStillMatched) {
  constexpr int kWidth = 1000, kHeight = 400;
  OwnedBits picture;
  MakePicture(kWidth, kHeight, 24, &picture, Content::kTiledNoise);
  Bytes file;
  ASSERT_EQ(Encode(picture.bits, 4, &file), IMGERR_OK);
  EXPECT_LT(file.size(), PngRowBytes(kWidth, 24) * kHeight / 4);
}

// A ramp's filtered rows are one non-zero value over and over: no zeros,
// like noise, yet matches take it to almost nothing, far below the bit a
// byte of literals.
TEST_F(PngWriter, ARampOfOneFilteredValueIsMatched) {
  constexpr int kWidth = 1920, kHeight = 400;
  OwnedBits picture;
  MakePicture(kWidth, kHeight, 24, &picture, Content::kRamp);
  Bytes file;
  ASSERT_EQ(Encode(picture.bits, 4, &file), IMGERR_OK);
  EXPECT_LT(file.size(), PngRowBytes(kWidth, 24) * kHeight / 64);
}

// Cut after the signature, in the first band's chunk, in a later one, just
// before IEND and in its CRC; on one thread and on several, with more bands
// than may wait at once.
TEST_F(PngWriter, AWriteThatFailsAnywhereIsReported) {
  OwnedBits picture;
  MakePicture(1200, 900, 24, &picture);
  Bytes whole;
  ASSERT_EQ(Encode(picture.bits, 1, &whole), IMGERR_OK);
  const std::size_t size = whole.size();
  for (std::size_t room :
       {std::size_t{8}, std::size_t{40}, std::size_t{5000}, size / 3, size / 2, size - 12, size - 1}) {
    for (int threads : {1, 4}) {
      SCOPED_TRACE(testing::Message() << room << " of " << size << " bytes, " << threads << " threads");
      Bytes cut;
      EXPECT_EQ(Encode(picture.bits, threads, &cut, room), IMGERR_WRITE_FAILED);
    }
  }
  Bytes exact;
  EXPECT_EQ(Encode(picture.bits, 4, &exact, size), IMGERR_OK);
  EXPECT_TRUE(exact == whole);
}

TEST(PngAdler, CombinedFromPiecesAsZlibTakesTheWhole) {
  Bytes data(200000);
  std::mt19937 random(3);
  for (BYTE& b : data) b = static_cast<BYTE>(random() % 7 == 0 ? 255 : random());
  const uLong whole = adler32(adler32(0, nullptr, 0), data.data(), static_cast<uInt>(data.size()));
  for (std::size_t split : {std::size_t{0}, std::size_t{1}, std::size_t{65521}, std::size_t{100000}, data.size()}) {
    SCOPED_TRACE(split);
    const std::uint32_t first = static_cast<std::uint32_t>(adler32(1, data.data(), static_cast<uInt>(split)));
    const std::uint32_t second =
        static_cast<std::uint32_t>(adler32(1, data.data() + split, static_cast<uInt>(data.size() - split)));
    EXPECT_EQ(Adler32Combine(first, second, data.size() - split), whole);
  }
}

}  // namespace
}  // namespace z::test
