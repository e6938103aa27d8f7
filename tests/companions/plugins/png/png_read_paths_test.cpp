// A PNG from a stream of known size is inflated at once and unfiltered by our
// own code; from a stream of unknown size libpng reads it. Both must give the
// same pixels and the same errors, for every colour type, depth and damage.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <random>
#include <vector>

#include "companions/plugins/png/png_codec.h"
#include "tests/companions/plugins/two_ways.h"
#include "tests/imaging/core/base/capped_alloc.h"

namespace {

Decoded DecodePng(const Bytes& file, bool sizeKnown, DWORD flags) {
  return DecodeWith<PngCodec>(file, sizeKnown, flags);
}

void PutBe32(Bytes* out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<BYTE>(v >> (24 - 8 * i)));
}

void Chunk(Bytes* out, const char* type, const Bytes& data) {
  PutBe32(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t start = out->size();
  out->insert(out->end(), type, type + 4);
  out->insert(out->end(), data.begin(), data.end());
  PutBe32(out, static_cast<std::uint32_t>(crc32(0, out->data() + start, static_cast<uInt>(data.size() + 4))));
}

Bytes Deflate(const Bytes& raw, int windowBits) {
  z_stream z{};
  deflateInit2(&z, 6, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
  Bytes out(deflateBound(&z, raw.size()));
  z.next_in = const_cast<BYTE*>(raw.data());
  z.avail_in = static_cast<uInt>(raw.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

struct Shape {
  int colorType;
  int depth;
  bool interlaced;
  bool transparent;  // a tRNS chunk
};

int Channels(int colorType) {
  switch (colorType) {
    case 2:
      return 3;
    case 4:
      return 2;
    case 6:
      return 4;
    default:
      return 1;
  }
}

// The filtered rows of random pixels: filters cycle through all five; with
// a transparent colour rows are unfiltered and every third pixel has it.
Bytes RawRows(const Shape& s, int width, int height, std::mt19937* random) {
  static const int kAdam7[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                   {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
  const int bits = Channels(s.colorType) * s.depth;
  Bytes raw;
  for (int pass = 0; pass < (s.interlaced ? 7 : 1); ++pass) {
    const int* p = kAdam7[s.interlaced ? pass : 6];
    const int w = s.interlaced ? (width - p[0] + p[2] - 1) / p[2] : width;
    const int h = s.interlaced ? (height - p[1] + p[3] - 1) / p[3] : height;
    if (w <= 0 || h <= 0) continue;
    const std::size_t rowBytes = (static_cast<std::size_t>(w) * bits + 7) / 8;
    for (int y = 0; y < h; ++y) {
      raw.push_back(static_cast<BYTE>(s.transparent ? 0 : y % 5));
      for (std::size_t i = 0; i < rowBytes; ++i) raw.push_back(static_cast<BYTE>((*random)()));
      const bool whole = bits >= 8 && s.transparent && s.colorType != 3;
      for (int x = 0; whole && x < w; x += 3) std::memset(&raw[raw.size() - rowBytes + x * bits / 8], 0x5A, bits / 8);
    }
  }
  return raw;
}

struct Built {
  Bytes file;
  std::size_t dataStart;  // of the first IDAT's data
};

// splits: the sizes of the first IDAT chunks; the rest of the stream follows in one.
Built MakePng(const Shape& s, int width, int height, const Bytes& zlib, std::vector<std::size_t> splits) {
  Built b;
  b.file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes ihdr;
  PutBe32(&ihdr, static_cast<std::uint32_t>(width));
  PutBe32(&ihdr, static_cast<std::uint32_t>(height));
  ihdr.insert(ihdr.end(), {static_cast<BYTE>(s.depth), static_cast<BYTE>(s.colorType), 0, 0,
                           static_cast<BYTE>(s.interlaced ? 1 : 0)});
  Chunk(&b.file, "IHDR", ihdr);
  if (s.colorType == 3) {
    Bytes palette;
    for (int i = 0; i < (1 << s.depth) * 3; ++i) palette.push_back(static_cast<BYTE>(i * 37));
    Chunk(&b.file, "PLTE", palette);
    if (s.transparent) Chunk(&b.file, "tRNS", {0, 128, 255, 7});
  } else if (s.transparent) {
    // 0x5A5A in every sample (masked to the depth by the reader below 8 bits).
    Chunk(&b.file, "tRNS", Bytes(s.colorType == 2 ? 6 : 2, 0x5A));
  }
  b.dataStart = b.file.size() + 8;
  std::size_t at = 0;
  for (std::size_t part : splits) {
    part = std::min(part, zlib.size() - at);
    Chunk(&b.file, "IDAT", Bytes(zlib.begin() + at, zlib.begin() + at + part));
    at += part;
  }
  Chunk(&b.file, "IDAT", Bytes(zlib.begin() + at, zlib.end()));
  Chunk(&b.file, "IEND", {});
  return b;
}

std::vector<Shape> EveryShape() {
  std::vector<Shape> shapes;
  const std::pair<int, std::vector<int>> depths[] = {
      {0, {1, 2, 4, 8, 16}}, {2, {8, 16}}, {3, {1, 2, 4, 8}}, {4, {8, 16}}, {6, {8, 16}}};
  for (const auto& [type, list] : depths) {
    for (int depth : list) {
      for (bool interlaced : {false, true}) {
        for (bool transparent : {false, true}) {
          if (transparent && (type == 4 || type == 6)) continue;
          shapes.push_back({type, depth, interlaced, transparent});
        }
      }
    }
  }
  return shapes;
}

std::string Describe(const Shape& s) {
  return "type " + std::to_string(s.colorType) + " depth " + std::to_string(s.depth) +
         (s.interlaced ? " interlaced" : "") + (s.transparent ? " tRNS" : "");
}

void ExpectSame(const Bytes& file, const std::string& what) {
  for (DWORD flags : {DWORD{0}, IMGOPT_TRUE_COLOR}) {
    const Decoded fast = DecodePng(file, true, flags), plain = DecodePng(file, false, flags);
    ExpectSameDecode(fast, plain, what);
  }
}

class PngReadPaths : public ::testing::Test {
 protected:
  void SetUp() override { SetMemAlloc(&capped_); }
  void TearDown() override { SetMemAlloc(GetDefaultMemAlloc()); }

  // Pictures that declare huge sizes meet a ceiling instead of the machine's memory.
  z::test::CappedAlloc capped_{std::int64_t{64} << 20, std::size_t{64} << 20};
  std::mt19937 random_{19};
};

TEST_F(PngReadPaths, EveryColourTypeAndDepthGivesTheLibrarysPixels) {
  // 61 pixels: whole SIMD steps and a remainder in every row.
  for (const Shape& s : EveryShape()) {
    const Bytes zlib = Deflate(RawRows(s, 61, 23, &random_), 15);
    for (const auto& splits : std::vector<std::vector<std::size_t>>{{}, {1, 0, 7}, {2, 333}}) {
      const Built png = MakePng(s, 61, 23, zlib, splits);
      ExpectSame(png.file, Describe(s) + " in " + std::to_string(splits.size() + 1) + " IDATs");
      // Sound non-interlaced data takes the fast way: read to the chunk after
      // the image data without going back.
      const Decoded fast = DecodePng(png.file, true, IMGOPT_TRUE_COLOR);
      const INT afterData = static_cast<INT>(png.file.size()) - 12 + 8;
      EXPECT_EQ(fast.result, IMGERR_OK) << Describe(s);
      EXPECT_EQ(fast.seeks, 0) << Describe(s);
      EXPECT_EQ(fast.endedAt == afterData, !s.interlaced) << Describe(s);
    }
  }
}

TEST_F(PngReadPaths, DamagedDataEndsAsTheLibraryEndsIt) {
  const Shape shapes[] = {{2, 8, false, false}, {6, 16, false, false}, {3, 4, false, true}, {0, 16, false, true}};
  for (const Shape& s : shapes) {
    const Bytes raw = RawRows(s, 61, 23, &random_);
    const Built png = MakePng(s, 61, 23, Deflate(raw, 15), {100});
    const std::string what = Describe(s);
    for (std::size_t cut = png.dataStart - 8; cut < png.file.size(); cut += 5) {
      ExpectSame(Bytes(png.file.begin(), png.file.begin() + cut), what + " cut at " + std::to_string(cut));
    }
    for (std::size_t at = png.dataStart; at < png.file.size() - 12; at += 11) {
      Bytes damaged = png.file;
      damaged[at] ^= 0x24;  // compressed data, CRCs, the Adler-32 and chunk headers
      ExpectSame(damaged, what + " damaged at " + std::to_string(at));
    }
    // Each byte of the Adler-32 and of the last IDAT's CRC.
    for (std::size_t at = png.file.size() - 20; at < png.file.size() - 12; ++at) {
      Bytes damaged = png.file;
      damaged[at] ^= 0x01;
      ExpectSame(damaged, what + " check damaged at " + std::to_string(at));
    }
    Bytes badFilter = raw;
    badFilter[(raw.size() / 23) * 5] = 5;
    ExpectSame(MakePng(s, 61, 23, Deflate(badFilter, 15), {}).file, what + " unknown filter");
    Bytes shortData(raw.begin(), raw.end() - 40), longData = raw;
    longData.insert(longData.end(), 300, 0);
    ExpectSame(MakePng(s, 61, 23, Deflate(shortData, 15), {}).file, what + " too little data");
    ExpectSame(MakePng(s, 61, 23, Deflate(longData, 15), {}).file, what + " too much data");
    // zlib holds a small window to its word; libdeflate would read further back.
    ExpectSame(MakePng(s, 61, 23, Deflate(raw, 9), {}).file, what + " 512-byte window");
  }
}

TEST_F(PngReadPaths, HugeDeclaredSizesAreRefusedAlike) {
  const Shape s{2, 8, false, false};
  const Bytes raw = RawRows(s, 61, 23, &random_);
  Built png = MakePng(s, 61, 23, Deflate(raw, 15), {});
  Bytes longChunk = png.file;
  for (int i = 0; i < 4; ++i) longChunk[png.dataStart - 8 + i] = i == 0 ? 0x7F : 0xFF;
  ExpectSame(longChunk, "an IDAT longer than the file");
  // Beyond the pixel budget, and within it but with image data (160 MB
  // inflated) that the ceiling refuses, both with the data of a small picture.
  const Built huge = MakePng(s, 30000, 30000, Deflate(raw, 15), {});
  ExpectSame(huge.file, "huge picture");
  EXPECT_EQ(DecodePng(huge.file, true, IMGOPT_TRUE_COLOR).result, IMGERR_TOO_LARGE);
  const Built large = MakePng({6, 16, false, false}, 5000, 4000, Deflate(raw, 15), {});
  ExpectSame(large.file, "large picture");
  EXPECT_EQ(DecodePng(large.file, true, IMGOPT_TRUE_COLOR).result, IMGERR_CORRUPT);
}

}  // namespace
