// The built-in BMP codec on files made byte by byte: the cases the format's
// rules single out, and the faulty inputs that are answered soundly.
#include <gtest/gtest.h>

#include <cstring>

#include "imaging/codecs/bmp_codec.h"
#include "imaging/codecs/le_bytes.h"
#include "imaging/core/base/mem_alloc.h"
#include "io/mem_stream.h"
#include "tests/imaging/codecs/bmp_builder.h"
#include "tests/support/empty_alloc.h"

namespace z::test {
namespace {

constexpr DWORD kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kWhite = 0xFFFFFF;

// Rows of 24-bit pixels (given top row first) as a bottom-up file stores them.
Bytes Rows24(int width, const std::vector<std::vector<DWORD>>& topDown) {
  Bytes out;
  int stride = static_cast<int>(DibStride(width, 24));
  for (auto row = topDown.rbegin(); row != topDown.rend(); ++row) {
    Bytes r(stride, 0);
    for (int x = 0; x < width; ++x) {
      r[3 * x] = static_cast<std::uint8_t>((*row)[x]);
      r[3 * x + 1] = static_cast<std::uint8_t>((*row)[x] >> 8);
      r[3 * x + 2] = static_cast<std::uint8_t>((*row)[x] >> 16);
    }
    out.insert(out.end(), r.begin(), r.end());
  }
  return out;
}

DWORD RgbAt(const Picture& p, int x, int y) {
  const std::uint8_t* c = p.At(x, y);
  return (DWORD{c[0]} << 16) | (DWORD{c[1]} << 8) | c[2];
}

// 8-bit pixels of one row, padded to 4 bytes.
Bytes Row8(std::initializer_list<int> indices) {
  Bytes r(indices.begin(), indices.end());
  r.resize((r.size() + 3) / 4 * 4, 0);
  return r;
}

// Palette index at (x, row counted from the bottom) of an 8-bit image.
int Index8(const OwnedBits& b, int x, int rowFromBottom) {
  return static_cast<const std::uint8_t*>(b.bits.bits)[rowFromBottom * DibStride(b.Width(), 8) + x];
}

int Index4(const OwnedBits& b, int x, int rowFromBottom) {
  std::uint8_t v = static_cast<const std::uint8_t*>(b.bits.bits)[rowFromBottom * DibStride(b.Width(), 4) + x / 2];
  return x % 2 ? v & 0x0F : v >> 4;
}

ImgLoadOptions trueColor = OptionsWith(IMGOPT_TRUE_COLOR);

TEST(BmpRead, BareBitmapStartsWithTheInfoHeader) {
  BmpSpec s = BmpSpec(2, 1, 8, Row8({1, 0})).Colors({kRed, kBlue}).Bare();
  OwnedBits b;
  ASSERT_EQ(DecodeBmp(MakeBmp(s), &b.bits), IMGERR_OK);
  Picture p = PictureOf(b.bits);
  EXPECT_EQ(RgbAt(p, 0, 0), kBlue);
  EXPECT_EQ(RgbAt(p, 1, 0), kRed);
}

TEST(BmpRead, CoreHeaderWithThreeByteColours) {
  BmpSpec s = BmpSpec(2, 1, 8, Row8({0, 1})).Header(12).Colors({kGreen, kRed}, 3);
  Bytes file = MakeBmp(s);
  // Core headers declare no colour count: 256 entries follow, of which two are given.
  file.insert(file.begin() + 14 + 12 + 6, 254 * 3, 0);
  Put32(file, 10, 14 + 12 + 256 * 3);
  OwnedBits b;
  ASSERT_EQ(DecodeBmp(file, &b.bits), IMGERR_OK);
  Picture p = PictureOf(b.bits);
  EXPECT_EQ(RgbAt(p, 0, 0), kGreen);
  EXPECT_EQ(RgbAt(p, 1, 0), kRed);
}

TEST(BmpRead, HeadersOtherThan12_40_64AreRefused) {
  for (int size : {108, 124, 56, 16}) {
    BmpSpec s = BmpSpec(1, 1, 24, Rows24(1, {{kRed}})).Header(size);
    OwnedBits b;
    EXPECT_EQ(DecodeBmp(MakeBmp(s), &b.bits), IMGERR_CORRUPT) << size;
    EXPECT_EQ(ReadBmpInfo(MakeBmp(s), &b.bits), 0) << size;
    EXPECT_EQ(b.bits.bitmap, nullptr);
  }
}

TEST(BmpRead, DataOffset462MeansThreeByteColours) {
  std::vector<DWORD> colors(136, 0);
  colors[1] = kBlue;
  BmpSpec s = BmpSpec(1, 1, 8, Row8({1})).Colors(colors, 3);
  Bytes file = MakeBmp(s);
  ASSERT_EQ(Le32(&file[10]), 462u);
  OwnedBits b;
  ASSERT_EQ(DecodeBmp(file, &b.bits), IMGERR_OK);
  EXPECT_EQ(RgbAt(PictureOf(b.bits), 0, 0), kBlue);
}

TEST(BmpRead, SixteenBitWithoutMasksIs555WithMasksAsGiven) {
  Bytes px555 = {0x00, 0x7C, 0, 0};  // 0x7C00: red in 5-5-5
  BmpSpec plain(1, 1, 16, px555);
  OwnedBits a;
  ASSERT_EQ(DecodeBmp(MakeBmp(plain), &a.bits, &trueColor), IMGERR_OK);
  EXPECT_EQ(RgbAt(PictureOf(a.bits), 0, 0), 0xF80000u);

  Bytes px565 = {0x00, 0xF8, 0, 0};  // 0xF800: red in 5-6-5
  BmpSpec fields = BmpSpec(1, 1, 16, px565).Compression(BI_BITFIELDS).Masks({0xF800, 0x07E0, 0x001F});
  OwnedBits b;
  ASSERT_EQ(DecodeBmp(MakeBmp(fields), &b.bits, &trueColor), IMGERR_OK);
  EXPECT_EQ(b.BitCount(), 16);
  EXPECT_EQ(RgbAt(PictureOf(b.bits), 0, 0), 0xF80000u);
}

// A top-down file keeps its pixels (never a blank picture reported as success).
TEST(BmpRead, TopDownFileKeepsItsRowOrder) {
  Bytes rows = Rows24(2, {{kBlue, kBlue}, {kRed, kWhite}});  // bottom-up: red row stored first
  BmpSpec s(2, -2, 24, rows);
  OwnedBits b;
  ASSERT_EQ(DecodeBmp(MakeBmp(s), &b.bits, &trueColor), IMGERR_OK);
  ASSERT_EQ(b.Height(), 2);
  Picture p = PictureOf(b.bits);
  // The first row stored is the top row.
  EXPECT_EQ(RgbAt(p, 0, 0), kRed);
  EXPECT_EQ(RgbAt(p, 1, 0), kWhite);
  EXPECT_EQ(RgbAt(p, 0, 1), kBlue);
  EXPECT_EQ(b.bits.origHeight, 2);
}

TEST(BmpRead, InfoReportsTheStoredHeightAndEncoding) {
  struct Case {
    DWORD compression;
    int bits;
    const char16_t* encoding;
  } cases[] = {{BI_RGB, 24, u"Uncompressed"}, {BI_RLE8, 8, u"RLE8 compression"}, {BI_RLE4, 4, u"RLE4 compression"},
               {BI_BITFIELDS, 16, u"Uncompressed"}};
  for (const Case& c : cases) {
    BmpSpec s = BmpSpec(5, -3, c.bits).Compression(c.compression);
    OwnedBits b;
    ASSERT_EQ(ReadBmpInfo(MakeBmp(s), &b.bits), 1);
    EXPECT_EQ(b.bits.origWidth, 5);
    EXPECT_EQ(b.bits.origHeight, -3);
    EXPECT_EQ(b.bits.origBitCount, c.bits);
    EXPECT_EQ(std::u16string(b.bits.encoding), c.encoding);
    EXPECT_EQ(b.bits.bitmap, nullptr);
  }
}

// Run-length codes decoded into an image of width x height, with a 16-entry table.
OwnedBits* DecodeRle8(const Bytes& codes, int width, int height, OwnedBits* b, DWORD compression = BI_RLE8,
                      int bits = 8) {
  BmpSpec s = BmpSpec(width, height, bits, codes).Compression(compression).Colors(std::vector<DWORD>(16, 0));
  EXPECT_EQ(DecodeBmp(MakeBmp(s), &b->bits), IMGERR_OK);
  return b;
}

struct Pixel {
  int x, row, index;  // row counted from the bottom, as stored
};
struct RleCase {
  const char* what;
  Bytes codes;
  int width, height;
  DWORD compression;
  std::vector<Pixel> pixels;
};

TEST(BmpRle, RunsDeltasAndRowEnds) {
  const RleCase cases[] = {
      // The padding byte after the odd absolute run is dropped, not taken as a code.
      {"encoded and absolute runs",
       {0x03, 0x41, 0x00, 0x00, 0x00, 0x03, 0x01, 0x02, 0x03, 0x00, 0x02, 0x07, 0x00, 0x01},
       5, 2, BI_RLE8,
       {{0, 0, 0x41}, {2, 0, 0x41}, {3, 0, 0}, {0, 1, 1}, {2, 1, 3}, {3, 1, 7}, {4, 1, 7}}},
      // Row 0: 2 pixels of 9, then right 2 and up 1: row 1 from x = 4 gets 5s; what the
      // delta passes keeps what it held, and after the end of line the next row starts at 0.
      {"a delta moves the position without ending the row",
       {0x02, 0x09, 0x00, 0x02, 0x02, 0x01, 0x02, 0x05, 0x00, 0x00, 0x01, 0x04, 0x00, 0x01},
       6, 3, BI_RLE8,
       {{0, 0, 9}, {1, 0, 9}, {2, 0, 0}, {3, 1, 0}, {4, 1, 5}, {5, 1, 5}, {0, 2, 4}}},
      {"a delta can skip whole rows",
       {0x00, 0x02, 0x01, 0x02, 0x01, 0x06, 0x00, 0x01},
       4, 4, BI_RLE8,
       {{0, 0, 0}, {0, 1, 0}, {1, 2, 6}, {0, 2, 0}}},
      // An absolute run of 5 and then 200 pixels of 3 in a row of 4; then the next row.
      {"runs past the row are cut there",
       {0x00, 0x05, 1, 2, 3, 4, 5, 0, 0xC8, 0x03, 0x00, 0x00, 0x01, 0x08, 0x00, 0x01},
       4, 2, BI_RLE8,
       {{0, 0, 1}, {1, 0, 2}, {2, 0, 3}, {3, 0, 4}, {0, 1, 8}}},
      {"four-bit runs alternate their two indices",
       {0x05, 0x12, 0x00, 0x00, 0x00, 0x03, 0xAB, 0xC0, 0x00, 0x01},
       6, 2, BI_RLE4,
       {{0, 0, 1}, {1, 0, 2}, {2, 0, 1}, {3, 0, 2}, {4, 0, 1}, {0, 1, 0xA}, {1, 1, 0xB}, {2, 1, 0xC}}},
  };
  for (const RleCase& c : cases) {
    SCOPED_TRACE(c.what);
    OwnedBits b;
    const int bits = c.compression == BI_RLE4 ? 4 : 8;
    DecodeRle8(c.codes, c.width, c.height, &b, c.compression, bits);
    for (const Pixel& p : c.pixels) {
      EXPECT_EQ(bits == 4 ? Index4(b, p.x, p.row) : Index8(b, p.x, p.row), p.index) << p.x << "," << p.row;
    }
  }
}

// A first byte whose leftmost pixel is index 1.
std::uint8_t FirstPixelIsOne(int bits) { return bits == 8 ? 1 : bits == 4 ? 0x10 : 0x80; }

// A colour count beyond the 256-entry table (or beyond what the depth can
// index) is clamped, so nothing reads or writes past the table.
TEST(BmpRead, ColourCountIsClampedToTheTable) {
  struct Case {
    int bits;
    DWORD declared;
  } cases[] = {{8, 300}, {8, 0x12345678}, {1, 16}, {4, 256}};
  for (const Case& c : cases) {
    int entries = 1 << c.bits;
    std::vector<DWORD> colors(std::min<DWORD>(c.declared, 300), 0x123456);
    colors[1] = kRed;
    // A bare bitmap: its rows follow the whole declared table.
    BmpSpec s = BmpSpec(1, 1, c.bits, {FirstPixelIsOne(c.bits), 0, 0, 0}).Colors(colors).ColorsUsed(c.declared).Bare();
    Bytes file = MakeBmp(s);
    OwnedBits b;
    ImgError r = DecodeBmp(file, &b.bits);
    ASSERT_EQ(r, IMGERR_OK) << c.bits << " " << c.declared;
    EXPECT_LE(b.bits.header->biClrUsed, static_cast<DWORD>(entries));
    if (c.declared <= 300) {
      EXPECT_EQ(RgbAt(PictureOf(b.bits), 0, 0), kRed) << c.bits << " " << c.declared;
    }
  }
}

// Without the scaler's buffers the load fails cleanly; rows are never read
// straight into an image of another depth.
TEST(BmpRead, ScalerWithoutMemoryFailsCleanly) {
  BmpSpec s(3, 2, 24, Rows24(3, {{kRed, kRed, kRed}, {kBlue, kBlue, kBlue}}));
  EmptyAlloc empty;
  SetMemAlloc(&empty);
  OwnedBits b;
  ImgError r = DecodeBmp(MakeBmp(s), &b.bits);  // 24-bit file into a 16-bit image: needs a work row
  SetMemAlloc(nullptr);
  EXPECT_EQ(r, IMGERR_NO_MEMORY);
  EXPECT_EQ(b.bits.bitmap, nullptr);
  EXPECT_EQ(b.bits.header, nullptr);

  // The same file at its own depth needs no buffer.
  SetMemAlloc(&empty);
  OwnedBits direct;
  r = DecodeBmp(MakeBmp(s), &direct.bits, &trueColor);
  SetMemAlloc(nullptr);
  EXPECT_EQ(r, IMGERR_OK);
}

TEST(BmpRead, PixelDataThatEndsEarlyIsNotAnError) {
  Bytes rows = Rows24(2, {{kWhite, kWhite}, {kRed, kBlue}});
  BmpSpec s(2, 2, 24, rows);
  Bytes file = MakeBmp(s);
  file.resize(file.size() - 4);  // the top row is cut short
  OwnedBits b;
  ASSERT_EQ(DecodeBmp(file, &b.bits, &trueColor), IMGERR_OK);
  Picture p = PictureOf(b.bits);
  EXPECT_EQ(RgbAt(p, 0, 1), kRed);
  EXPECT_EQ(RgbAt(p, 1, 1), kBlue);
}

TEST(BmpRead, ImpossibleHeadersAreCorrupt) {
  struct Case {
    int width, height, bits;
  } cases[] = {{3000000, 2000000, 24}, {-5, 4, 24}, {0, 4, 8}, {4, 0, 8}, {4, 4, 30000}, {4, 4, 64},
               {1073741825, 1, 32}};
  for (const Case& c : cases) {
    BmpSpec s(c.width, c.height, c.bits);
    OwnedBits b;
    EXPECT_EQ(DecodeBmp(MakeBmp(s), &b.bits), IMGERR_CORRUPT) << c.width << "x" << c.height << "x" << c.bits;
  }
}

TEST(BmpRead, DepthFollowsTheTrueColourOption) {
  struct Case {
    int bits;
    DWORD flags;
    int depth;
  } cases[] = {{24, 0, 16}, {24, IMGOPT_TRUE_COLOR, 24}, {32, 0, 16}, {32, IMGOPT_TRUE_COLOR, 24},
               {16, IMGOPT_TRUE_COLOR, 16}, {8, 0, 8}, {4, 0, 4}, {1, 0, 1}};
  for (const Case& c : cases) {
    BmpSpec s(3, 2, c.bits, Bytes(64, 0x55));
    if (c.bits <= 8) s.colors = std::vector<DWORD>(1 << c.bits, 0);
    ImgLoadOptions o = OptionsWith(c.flags);
    OwnedBits b;
    ASSERT_EQ(DecodeBmp(MakeBmp(s), &b.bits, &o), IMGERR_OK);
    EXPECT_EQ(b.BitCount(), c.depth) << c.bits << " " << c.flags;
    EXPECT_EQ(b.bits.origBitCount, c.bits);
    EXPECT_EQ(std::u16string(b.bits.encoding), u"Uncompressed");
  }
}

TEST(BmpRead, ThirtyTwoBitFieldsInAnyOrder) {
  // Red in the top byte, green in bits 4-11, blue in bits 16-23.
  DWORD pixel = (0x11u << 24) | (0x22u << 4) | (0x33u << 16);
  Bytes px(4);
  Put32(px, 0, pixel);
  BmpSpec s = BmpSpec(1, 1, 32, px).Compression(BI_BITFIELDS).Masks({0xFF000000, 0x00000FF0, 0x00FF0000});
  OwnedBits b;
  ASSERT_EQ(DecodeBmp(MakeBmp(s), &b.bits, &trueColor), IMGERR_OK);
  EXPECT_EQ(RgbAt(PictureOf(b.bits), 0, 0), 0x112233u);
}

TEST(BmpRead, FitLoadsAReducedPictureFromTheWantedRows) {
  const int w = 64, h = 48;
  std::vector<std::vector<DWORD>> rows(h, std::vector<DWORD>(w));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) rows[y][x] = (static_cast<DWORD>(x * 4) << 16) | (static_cast<DWORD>(y * 5) << 8);
  Bytes file = MakeBmp(BmpSpec(w, h, 24, Rows24(w, rows)));
  ImgLoadOptions fit = OptionsWith(IMGOPT_FIT | IMGOPT_TRUE_COLOR, 16, 12);
  OwnedBits b;
  ASSERT_EQ(DecodeBmp(file, &b.bits, &fit), IMGERR_OK);
  EXPECT_EQ(b.Width(), 16);
  EXPECT_EQ(b.Height(), 12);
  EXPECT_EQ(b.bits.origWidth, w);
  Picture p = PictureOf(b.bits);
  // Each image column and row comes from one source column and row.
  for (int y = 0; y < 12; ++y) {
    for (int x = 0; x < 16; ++x) {
      DWORD c = RgbAt(p, x, y);
      int sx = static_cast<int>(c >> 16) / 4, sy = static_cast<int>((c >> 8) & 0xFF) / 5;
      EXPECT_NEAR(sx, x * 4, 3);
      EXPECT_NEAR(sy, y * 4, 3);
    }
  }
  // The corners come from the corners.
  EXPECT_EQ(RgbAt(p, 0, 0), rows[0][0]);
  // Of the source rows of one image row the last read is kept: the
  // bottom image row shows source row 44 (counted from the top).
  EXPECT_EQ(RgbAt(p, 15, 11), rows[44][w - 1]);
}

TEST(BmpRead, AbortStopsTheRowsAndFreesTheTarget) {
  Bytes file = MakeBmp(BmpSpec(8, 8, 24, Bytes(8 * 24, 0x40)));
  ImgLoadOptions o = OptionsWith(IMGOPT_TRUE_COLOR);
  static int rowsSeen;
  rowsSeen = 0;
  o.progress = [](int kind, const int* info, int, void*) {
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(info[1], 8);
    EXPECT_EQ(info[2], 8);
    if (++rowsSeen == 3) RaiseCodecAbort();
    return 1;
  };
  OwnedBits b;
  EXPECT_EQ(DecodeBmp(file, &b.bits, &o), IMGERR_ABORTED);
  EXPECT_EQ(rowsSeen, 3);
  EXPECT_EQ(b.bits.bitmap, nullptr);
}

TEST(BmpCodecFactory, WbmpModeOnlyForTheWbmpExtension) {
  struct Case {
    const char16_t* name;
    bool wbmp;
  } cases[] = {{u"a.wbmp", true}, {u"\\Storage Card\\X.WBMP", true}, {u"WBMP", false}, {u"a.bmp", false},
               {u"a.wbmp.bmp", false}, {u"", false}};
  // A WBMP stream that the BMP mode refuses.
  Bytes wbmp = {0, 0, 8, 1, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  for (const Case& c : cases) {
    ImgLoader* loader = nullptr;
    ASSERT_EQ(CreateBuiltinLoader(&loader, c.name), 1);
    ImgStream* stream = nullptr;
    OpenMemStream(&stream, wbmp.data(), static_cast<INT>(wbmp.size()));
    OwnedBits b;
    EXPECT_EQ(loader->ReadInfo(stream, &b.bits, nullptr), c.wbmp ? 1 : 0) << std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name));
    stream->Destroy();
    loader->Release();
  }
}

}  // namespace
}  // namespace z::test
