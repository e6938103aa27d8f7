// The octree quantizer: which leaves form, how they merge, and how the
// colour table is written for large and small colour counts.
#include <gtest/gtest.h>

#include "imaging/processing/img_octree.h"
#include "tests/imaging/processing/processing_test_util.h"

namespace {

// Owns a table from ImgCreatePalette.
struct Palette {
  explicit Palette(RGBQUAD* t) : table(t) {}
  Palette(const Palette&) = delete;
  Palette& operator=(const Palette&) = delete;
  ~Palette() { GetMemAlloc()->Free(table); }
  RGBQUAD* table;
};

void ExpectEntry(const RGBQUAD& e, int r, int g, int b) {
  EXPECT_EQ(e.rgbRed, r);
  EXPECT_EQ(e.rgbGreen, g);
  EXPECT_EQ(e.rgbBlue, b);
}

// Two colours in equal numbers: (0,0,0) and (1,1,1).
void TwoDarkColours(TestDib& dib) {
  for (int x = 0; x < dib.width(); ++x) dib.Set24(x, 0, x % 2, x % 2, x % 2);
}

TEST(Octree, SevenBitsMergeLowestBit) {
  TestDib dib(6, 1, 24);
  TwoDarkColours(dib);
  ImgOctree tree(256, 7);
  ASSERT_TRUE(tree.BuildFromImage(dib.bits()));
  EXPECT_EQ(tree.LeafCount(), 1u);
  Palette p(ImgCreatePalette(dib.bits(), 256));
  ASSERT_NE(p.table, nullptr);
  ExpectEntry(p.table[0], 0, 0, 0);  // 3 / 6 truncates to 0
}

TEST(Octree, EightBitsKeepBoth) {
  TestDib dib(6, 1, 24);
  TwoDarkColours(dib);
  Palette p(ImgCreatePalette(dib.bits(), 8));
  ASSERT_NE(p.table, nullptr);
  ExpectEntry(p.table[0], 0, 0, 0);
  ExpectEntry(p.table[1], 1, 1, 1);
}

TEST(Octree, SixteenColoursIntoFourRunsWeightedByPixels) {
  // Colour i, in walk order: the top level's child i / 2, then child 0 or 7.
  std::vector<int> order;
  for (int i = 0; i < 16; ++i) {
    const int top = i / 2;
    const int second = (i % 2) ? 7 : 0;
    const int r = ((top >> 2) & 1) * 0x80 + ((second >> 2) & 1) * 0x40;
    const int g = ((top >> 1) & 1) * 0x80 + ((second >> 1) & 1) * 0x40;
    const int b = (top & 1) * 0x80 + (second & 1) * 0x40;
    const int copies = i % 4 == 0 ? 2 : 1;  // the first of each run weighs double
    for (int c = 0; c < copies; ++c) order.push_back(r << 16 | g << 8 | b);
  }
  TestDib wide(static_cast<int>(order.size()), 1, 24);
  for (std::size_t x = 0; x < order.size(); ++x)
    wide.Set24(static_cast<int>(x), 0, order[x] >> 16, (order[x] >> 8) & 0xFF, order[x] & 0xFF);
  ImgOctree tree(4, 8);
  ASSERT_TRUE(tree.BuildFromImage(wide.bits()));
  EXPECT_EQ(tree.LeafCount(), 16u);
  Palette p(ImgCreatePalette(wide.bits(), 4));
  ASSERT_NE(p.table, nullptr);
  // Run 0: colours 0..3 = top 0 (0,0,0)x2, top0+0x40s (0x40,0x40,0x40), top 1 (0,0,0x80), top1+ (0x40,0x40,0xC0).
  // Red: (0*2 + 64 + 0 + 64) / 5 = 25; blue: (0*2 + 64 + 128 + 192) / 5 = 76.
  ExpectEntry(p.table[0], 25, 25, 76);
  // Run 3: tops 6 and 7: (0x80,0x80,0)x2, (0xC0,0xC0,0x40), (0x80,0x80,0x80), (0xC0,0xC0,0xC0).
  // Red: (128*2 + 192 + 128 + 192) / 5 = 153; blue: (0*2 + 64 + 128 + 192) / 5 = 76.
  ExpectEntry(p.table[3], 153, 153, 76);
}

TEST(Octree, FiveLeavesIntoTwoRuns) {
  // Runs are positions 0-1 and 2-4.
  TestDib dib(5, 1, 24);
  const int levels[5] = {0x00, 0x20, 0x40, 0x60, 0x80};  // distinct at 8 bits, in walk order by red
  for (int x = 0; x < 5; ++x) dib.Set24(x, 0, levels[x], 0, 0);
  Palette p(ImgCreatePalette(dib.bits(), 2));
  ASSERT_NE(p.table, nullptr);
  ExpectEntry(p.table[0], (0x00 + 0x20) / 2, 0, 0);
  ExpectEntry(p.table[1], (0x40 + 0x60 + 0x80) / 3, 0, 0);
}

TEST(Octree, NoColoursWritesNothing) {
  TestDib dib(4, 4, 24);
  dib.Fill(77);
  Palette p(ImgCreatePalette(dib.bits(), 0));
  ASSERT_NE(p.table, nullptr);
  ExpectEntry(p.table[0], 0, 0, 0);
}

TEST(Octree, RefusesThirtyTwoBits) {
  TestDib dib(4, 4, 32);
  EXPECT_EQ(ImgCreatePalette(dib.bits(), 256), nullptr);
}

TEST(Octree, OneBitGivesTheColoursThatOccur) {
  TestDib dib(9, 2, 1, {0x112233, 0xAABBCC});
  dib.Fill(0);
  dib.row(1)[0] = 0x80;  // one pixel of colour 1
  Palette p(ImgCreatePalette(dib.bits(), 256));
  ASSERT_NE(p.table, nullptr);
  ExpectEntry(p.table[0], 0x11, 0x22, 0x33);
  ExpectEntry(p.table[1], 0xAA, 0xBB, 0xCC);
}

TEST(Octree, LeafCountStaysBounded) {
  TestDib dib(64, 64, 24);
  dib.Randomize(5);
  for (unsigned n : {1u, 8u, 16u, 40u, 256u}) {
    ImgOctree tree(n, n <= 16 ? 8 : 7);
    for (int y = 0; y < 64; ++y) {
      for (int x = 0; x < 64; ++x) {
        const std::uint8_t* p = dib.row(y) + 3 * x;
        ASSERT_TRUE(tree.InsertColor(p[2], p[1], p[0]));
        while (tree.LeafCount() > std::max(n, 16u)) tree.MergeDeepestNode();
        ASSERT_LE(tree.LeafCount(), std::max(n, 16u));
      }
    }
  }
}

TEST(Octree, SixteenBitPixelsDecode) {
  TestDib dib(2, 1, 16);
  dib.Set16(0, 0, 0xF800);
  dib.Set16(1, 0, 0xF800);
  Palette p(ImgCreatePalette(dib.bits(), 256));
  ASSERT_NE(p.table, nullptr);
  ExpectEntry(p.table[0], 0xF8, 0, 0);
}

TEST(Octree, NoMemoryGivesNull) {
  TestDib dib(4, 4, 24);
  dib.Fill(9);
  EmptyAlloc empty;
  ScopedAlloc use(&empty);
  EXPECT_EQ(ImgCreatePalette(dib.bits(), 256), nullptr);
}

}  // namespace

namespace {

// The build's shortcut for colours that follow the last one's path gives
// the tree that plain insertions give, on pictures with long runs and with none.
TEST(Octree, BuildMatchesPlainInsertion) {
  for (unsigned seed : {1u, 2u, 3u}) {
    TestDib dib(53, 41, 24);
    dib.Randomize(seed);
    if (seed > 1) {
      // Runs of near colours, as in photos.
      for (int y = 0; y < 41; ++y)
        for (int i = 3; i < dib.stride() - 3; ++i) dib.row(y)[i] = static_cast<std::uint8_t>(dib.row(y)[i % 3] + (i % (seed * 7)));
    }
    for (unsigned n : {8u, 16u, 64u, 256u}) {
      const unsigned bits = n <= 16 ? 8 : 7;
      ImgOctree built(n, bits), plain(n, bits);
      ASSERT_TRUE(built.BuildFromImage(dib.bits()));
      for (int y = 0; y < 41; ++y) {
        for (int x = 0; x < 53; ++x) {
          const std::uint8_t* p = dib.row(y) + 3 * x;
          ASSERT_TRUE(plain.InsertColor(p[2], p[1], p[0]));
          while (plain.LeafCount() > std::max(n, 16u)) plain.MergeDeepestNode();
        }
      }
      RGBQUAD a[256] = {}, b[256] = {};
      built.WritePalette(a);
      plain.WritePalette(b);
      EXPECT_EQ(built.LeafCount(), plain.LeafCount());
      EXPECT_EQ(std::memcmp(a, b, sizeof a), 0) << seed << " " << n;
    }
  }
}

}  // namespace
