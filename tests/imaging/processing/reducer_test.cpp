// Error diffusion to 4096 colours and nearest-colour palette mapping.
#include <gtest/gtest.h>

#include "imaging/core/base/processing_abort.h"
#include "imaging/processing/img_color_reducer.h"
#include "imaging/processing/img_palette_mapper.h"
#include "tests/imaging/processing/processing_test_util.h"

namespace {

class Reducer : public testing::Test {
 protected:
  // The flag is global. Clearing it before and after each test keeps an aborted run from stopping
  // the next test.
  void SetUp() override { processingAbortFlag = 0; }
  void TearDown() override { processingAbortFlag = 0; }
  ImgColorReducerHandle Make(int type) {
    ImgColorReducerHandle r;
    EXPECT_TRUE(ImgCreateColorReducer(type, r.Out()));
    return r;
  }
  // The picture is both source and destination, so the diffusion works in place. If Prepare
  // refuses, Run is not called and the result is false.
  bool Diffuse(TestDib& dib) {
    ImgColorReducerHandle r = Make(IMG_REDUCER_ERROR_DIFFUSION);
    return r->Prepare(dib.bits(), dib.bits(), 4096) && r->Run();
  }
};

TEST_F(Reducer, FactoryKnowsTwoTypes) {
  // Starts out non-null, so the check below proves that the factory itself cleared the pointer for
  // the unknown type.
  ImgColorReducer* r = reinterpret_cast<ImgColorReducer*>(1);
  EXPECT_FALSE(ImgCreateColorReducer(3, &r));
  EXPECT_EQ(r, nullptr);
}

// 16 * 255 = 4080 gives q 255, level 240 and error 15. Errors passed on would lift later sums
// above 4080, but the clamp holds them at the same level.
TEST_F(Reducer, WhiteBecomes240) {
  TestDib dib(5, 3, 24);
  dib.Fill(255);
  ASSERT_TRUE(Diffuse(dib));
  for (int y = 0; y < 3; ++y)
    for (int i = 0; i < 15; ++i) ASSERT_EQ(dib.row(y)[i], 0xF0);
}

TEST_F(Reducer, SmallErrorsRunAlongTheRow) {
  // Errors 8, 11, 12, 13, 13, ...: only 7/16 reaches the next pixel.
  TestDib dib(12, 1, 24);
  dib.Fill(8);
  ASSERT_TRUE(Diffuse(dib));
  // The error settles at 13: 128 + 7 * 13 = 219 is still q 13, below the first level 16, so no
  // pixel ever lights up.
  for (int i = 0; i < 36; ++i) EXPECT_EQ(dib.row(0)[i], 0) << i;
}

// In a row of one pixel the shares 7, 3 and 1 fall beside the picture, which leaves only the share
// straight below.
TEST_F(Reducer, OnePixelWidePassesFiveSixteenthsDown) {
  // Level 12 leaves error 12; 5/16 of it is 60/16 below: 16*12 + 60 = 252, q 15.
  TestDib dib(1, 3, 24);
  dib.Fill(12);
  ASSERT_TRUE(Diffuse(dib));
  EXPECT_EQ(dib.row(0)[0], 0);
  EXPECT_EQ(dib.row(1)[0], 0);
  // Row 2 gets 5/16 of row 1's error 15: 192 + 75 = 267 -> q 16 -> level 16.
  EXPECT_EQ(dib.row(2)[0], 16);
}

TEST_F(Reducer, SerpentineMatchesAReference) {
  // A plain Floyd-Steinberg over the same walk, written out independently.
  TestDib dib(7, 5, 24);
  dib.Randomize(11);
  std::vector<std::uint8_t> expected(dib.size());
  // The copy is taken before Diffuse overwrites the picture. It includes the row padding, which
  // the final comparison covers as well.
  std::memcpy(expected.data(), dib.bits().bits, dib.size());
  const int w = 7, h = 5, stride = dib.stride();
  for (int c = 0; c < 3; ++c) {
    // One spare column on each side and one spare row below take the shares that leave the
    // picture, so the loop needs no edge checks. Pixel x has its error at index x + 1.
    std::vector<std::vector<int>> err(h + 1, std::vector<int>(w + 2, 0));
    for (int y = 0; y < h; ++y) {
      // Even rows run left to right and odd rows right to left. The shares below are mirrored
      // through d to match.
      const bool fwd = y % 2 == 0;
      for (int i = 0; i < w; ++i) {
        const int x = fwd ? i : w - 1 - i;
        const int d = fwd ? 1 : -1;
        std::uint8_t& p = expected[y * stride + 3 * x + c];
        // Errors are kept in sixteenths, so the pixel is scaled by 16 to match and no share is
        // rounded when it is passed on.
        int v = err[y][x + 1] + 16 * p;
        // 4080 is 16 * 255, so q stays within a byte whatever errors have piled up.
        v = std::clamp(v, 0, 4080);
        const int q = v >> 4;
        // The error is the low four bits of q, 0 to 15. It is never negative, because levels are
        // always cut downwards.
        const int e = q - (q & 0xF0);
        p = static_cast<std::uint8_t>(q & 0xF0);
        // The four shares 7, 3, 5 and 1 add up to 16, so inside the picture the whole error is
        // passed on.
        err[y][x + 1 + d] += 7 * e;
        err[y + 1][x + 1 - d] += 3 * e;
        err[y + 1][x + 1] += 5 * e;
        err[y + 1][x + 1 + d] += e;
      }
    }
  }
  ASSERT_TRUE(Diffuse(dib));
  EXPECT_EQ(std::memcmp(dib.bits().bits, expected.data(), dib.size()), 0);
}

TEST_F(Reducer, SixteenBitsKeepUpperFourBits) {
  TestDib dib(3, 1, 16);
  for (int x = 0; x < 3; ++x) dib.Set16(x, 0, 0xFFFF);
  ASSERT_TRUE(Diffuse(dib));
  // Each channel ends at 0xF0, and packing the three gives 0xF79E.
  EXPECT_EQ(dib.Get16(0, 0), (0xF0 << 8) | (0xF0 << 3) | (0xF0 >> 3));
}

TEST_F(Reducer, GreyEightBitsOnlyWithIdentityTable) {
  TestDib grey(4, 2, 8, GreyTable(256));
  grey.Fill(255);
  ASSERT_TRUE(Diffuse(grey));
  EXPECT_EQ(grey.row(0)[0], 0xF0);
  std::vector<DWORD> table = GreyTable(256);
  // Entry 9 gets green 10 beside red and blue 9. This one entry that is not grey is enough for a
  // refusal, and the pixels stay as they were.
  table[9] = 0x090A09;
  TestDib coloured(4, 2, 8, table);
  coloured.Fill(255);
  EXPECT_FALSE(Diffuse(coloured));
  EXPECT_EQ(coloured.row(0)[0], 255);
}

TEST_F(Reducer, ThirtyTwoBitsUnchanged) {
  TestDib dib(3, 3, 32);
  dib.Fill(77);
  EXPECT_FALSE(Diffuse(dib));
  // Byte 11 is the last of a row of three 4-byte pixels.
  EXPECT_EQ(dib.row(2)[11], 77);
}

// Mended: a destination of another depth was written past its rows.
TEST_F(Reducer, DiffuserRefusesADestinationOfAnotherDepth) {
  TestDib src(8, 8, 24);
  TestDib dst(8, 8, 16);
  ImgColorReducerHandle r = Make(IMG_REDUCER_ERROR_DIFFUSION);
  EXPECT_FALSE(r->Prepare(src.bits(), dst.bits(), 4096));
}

// The first destination differs only in height and the second only in width, so both dimensions
// are checked.
TEST_F(Reducer, SizesMustMatch) {
  TestDib src(8, 8, 24);
  TestDib dst(8, 7, 24);
  TestDib dst8(7, 8, 8);
  EXPECT_FALSE(Make(IMG_REDUCER_ERROR_DIFFUSION)->Prepare(src.bits(), dst.bits(), 4096));
  EXPECT_FALSE(Make(IMG_REDUCER_PALETTE_MAPPING)->Prepare(src.bits(), dst8.bits(), 256));
}

// The second Prepare has to make room for 40 pixels after the first made it for 2. Byte 119 is the
// last of the wide row.
TEST_F(Reducer, DiffuserReusedOnWiderPicture) {
  ImgColorReducerHandle r = Make(IMG_REDUCER_ERROR_DIFFUSION);
  TestDib narrow(2, 2, 24), wide(40, 3, 24);
  narrow.Fill(255);
  wide.Fill(255);
  ASSERT_TRUE(r->Prepare(narrow.bits(), narrow.bits(), 4096) && r->Run());
  ASSERT_TRUE(r->Prepare(wide.bits(), wide.bits(), 4096) && r->Run());
  EXPECT_EQ(wide.row(2)[119], 0xF0);
}

// Entries not named are white, so they lie far from the dark colours that the tests look up.
std::vector<DWORD> TableWith(std::initializer_list<std::pair<int, DWORD>> entries) {
  std::vector<DWORD> t(256, 0xFFFFFF);
  for (auto [i, c] : entries) t[i] = c;
  return t;
}

TEST_F(Reducer, MapperTiesGoToTheLowestIndex) {
  TestDib src(1, 1, 24);
  src.Set24(0, 0, 100, 100, 100);
  TestDib dst(1, 1, 8, TableWith({{0, 0x000000}, {3, 0x6E6E6E}, {7, 0x5A5A5A}}));  // 110 and 90: both 10 away
  ImgColorReducerHandle r = Make(IMG_REDUCER_PALETTE_MAPPING);
  ASSERT_TRUE(r->Prepare(src.bits(), dst.bits(), 256));
  ASSERT_TRUE(r->Run());
  // Index 7 is just as near, and black at index 0 is 100 away, so 3 is the first of the best.
  EXPECT_EQ(dst.row(0)[0], 3);
}

TEST_F(Reducer, MapperCacheKeepsTheFirstColourOfAKey) {
  // (10,10,10) and (12,13,14) share key 1*1024 + 1*32 + 1.
  TestDib src(2, 1, 24);
  src.Set24(0, 0, 10, 10, 10);
  src.Set24(1, 0, 12, 13, 14);
  TestDib dst(2, 1, 8, TableWith({{1, 0x0A0A0A}, {2, 0x0C0D0E}}));
  ImgColorReducerHandle r = Make(IMG_REDUCER_PALETTE_MAPPING);
  ASSERT_TRUE(r->Prepare(src.bits(), dst.bits(), 256) && r->Run());
  EXPECT_EQ(dst.row(0)[0], 1);
  // Entry 2 matches the second pixel exactly, yet the pixel gets 1: the key drops the low three
  // bits of each channel, and the first pixel has already filled that slot. The result thus
  // depends on pixel order.
  EXPECT_EQ(dst.row(0)[1], 1);
}

TEST_F(Reducer, MapperReadsSixteenBits) {
  TestDib src(1, 1, 16);
  // All six green bits are set, 63 * 4 = 252, which is exactly entry 5.
  src.Set16(0, 0, 0x07E0);  // green 0xFC
  TestDib dst(1, 1, 8, TableWith({{0, 0x000000}, {5, 0x00FC00}}));
  ImgColorReducerHandle r = Make(IMG_REDUCER_PALETTE_MAPPING);
  ASSERT_TRUE(r->Prepare(src.bits(), dst.bits(), 256) && r->Run());
  EXPECT_EQ(dst.row(0)[0], 5);
}

TEST_F(Reducer, MapperAbortedBeforeStartConvertsNothing) {
  TestDib src(3, 3, 24);
  src.Fill(0);
  TestDib dst(3, 3, 8, TableWith({{4, 0x000000}}));
  dst.Fill(99);
  ImgColorReducerHandle r = Make(IMG_REDUCER_PALETTE_MAPPING);
  ASSERT_TRUE(r->Prepare(src.bits(), dst.bits(), 256));
  // Set after Prepare, so that only Run sees it. Run still returns true, so its result alone does
  // not tell whether the picture was converted.
  processingAbortFlag = 1;
  EXPECT_TRUE(r->Run());
  EXPECT_EQ(dst.row(0)[0], 99);
  EXPECT_EQ(dst.row(2)[2], 99);
}

// The three refusals are a 4-bit destination, a 32-bit source, and a source that already has 8
// bits.
TEST_F(Reducer, MapperRefusesShallowDestinationsAndDeepSources) {
  TestDib src(8, 2, 24);
  TestDib four(8, 2, 4);
  TestDib src32(8, 2, 32);
  TestDib eight(8, 2, 8);
  ImgColorReducerHandle r = Make(IMG_REDUCER_PALETTE_MAPPING);
  EXPECT_FALSE(r->Prepare(src.bits(), four.bits(), 16));
  EXPECT_FALSE(r->Prepare(src32.bits(), eight.bits(), 256));
  EXPECT_FALSE(r->Prepare(eight.bits(), eight.bits(), 256));
}

}  // namespace
