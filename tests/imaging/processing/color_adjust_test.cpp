// Colour adjustment tables: the levels each parameter gives, the clamped
// margins, and a table block that could not be obtained.
#include <gtest/gtest.h>

#include "imaging/processing/img_color_adjust.h"
#include "tests/imaging/processing/processing_test_util.h"

namespace {

// Builds adjustment parameters, constructs ImgColorAdjust from them and reads single levels back
// through the Red, Green and Blue table pointers. Those pointers address level 0 inside a wider
// block, so indices from -384 to 639 are valid and the margins spare callers a clamp. The later
// tests cover when Rebuild does its work and how an object behaves when its tables could not be
// allocated. Params narrows its values to signed bytes, so gamma, contrast and brightness must
// stay within -128 to 127.
ImgAdjustParams Params(int gamma, int contrast, int brightness, int invert) {
  ImgAdjustParams p{};
  p.redGamma = p.greenGamma = p.blueGamma = static_cast<std::int8_t>(gamma);
  p.contrast = static_cast<std::int8_t>(contrast);
  p.brightness = static_cast<std::int8_t>(brightness);
  p.invert = invert;
  return p;
}

// The name becomes the suffix of the generated test, so it must be unique and made of letters,
// digits and underscores.
struct LevelCase {
  const char* name;
  ImgAdjustParams params;
  int level;
  int expected;
};

class AdjustLevels : public testing::TestWithParam<LevelCase> {};

TEST_P(AdjustLevels, MapsLevel) {
  const LevelCase& c = GetParam();
  ImgColorAdjust adjust(c.params);
  // This must stop the test on failure, because the lines below index the table pointers.
  ASSERT_TRUE(adjust.HasTables());
  EXPECT_EQ(adjust.Red()[c.level], c.expected);
  EXPECT_EQ(adjust.Green()[c.level], c.expected);
  EXPECT_EQ(adjust.Blue()[c.level], c.expected);
}

// The rows for contrast 64 fit 2 * level - 127 held to 0..255: 63 gives -1 and so 0, 128 gives
// 129, 191 gives 255. Gamma 127 acts as a square root, 255 * sqrt(64 / 255) = 127.7, rounded to
// 128; gamma -64 acts as a square, 255 * (64 / 255)^2 = 16.06, giving 16. At gamma -128 the curve
// is so steep that 254 falls to 0 and only 255 survives.
INSTANTIATE_TEST_SUITE_P(
    Cases, AdjustLevels,
    testing::Values(LevelCase{"contrast64_0", Params(0, 64, 0, 0), 0, 0},
                    LevelCase{"contrast64_63", Params(0, 64, 0, 0), 63, 0},
                    LevelCase{"contrast64_64", Params(0, 64, 0, 0), 64, 1},
                    LevelCase{"contrast64_128", Params(0, 64, 0, 0), 128, 129},
                    LevelCase{"contrast64_191", Params(0, 64, 0, 0), 191, 255},
                    LevelCase{"contrast64_255", Params(0, 64, 0, 0), 255, 255},
                    LevelCase{"contrastMinus64_0", Params(0, -64, 0, 0), 0, 42},
                    LevelCase{"contrastMinus64_128", Params(0, -64, 0, 0), 128, 128},
                    LevelCase{"contrastMinus64_255", Params(0, -64, 0, 0), 255, 212},
                    LevelCase{"brightness20_0", Params(0, 0, 20, 0), 0, 20},
                    LevelCase{"brightness20_1", Params(0, 0, 20, 0), 1, 21},
                    LevelCase{"brightness20_235", Params(0, 0, 20, 0), 235, 255},
                    LevelCase{"brightness20_255", Params(0, 0, 20, 0), 255, 255},
                    LevelCase{"gamma127_64", Params(127, 0, 0, 0), 64, 128},
                    LevelCase{"gamma127_128", Params(127, 0, 0, 0), 128, 181},
                    LevelCase{"gammaMinus64_64", Params(-64, 0, 0, 0), 64, 16},
                    LevelCase{"gammaMinus64_128", Params(-64, 0, 0, 0), 128, 64},
                    LevelCase{"gammaMinus128_0", Params(-128, 0, 0, 0), 0, 0},
                    LevelCase{"gammaMinus128_254", Params(-128, 0, 0, 0), 254, 0},
                    LevelCase{"gammaMinus128_255", Params(-128, 0, 0, 0), 255, 255}),
    [](const testing::TestParamInfo<LevelCase>& info) { return std::string(info.param.name); });

TEST(ColorAdjust, NeutralIsIdentityWithClampedMargins) {
  ImgColorAdjust adjust(ImgAdjustParams{});
  for (const std::uint8_t* table : {adjust.Red(), adjust.Green(), adjust.Blue()}) {
    for (int i = 0; i < 256; ++i) ASSERT_EQ(table[i], i);
    // With 384 entries on either side of the 256 levels, a table spans 1024 entries.
    for (int i = -384; i < 0; ++i) ASSERT_EQ(table[i], 0);
    for (int i = 256; i < 640; ++i) ASSERT_EQ(table[i], 255);
  }
}

TEST(ColorAdjust, InvertReversesEveryLevel) {
  ImgColorAdjust adjust(0, 0, 0, 1);
  for (int i = 0; i < 256; ++i) ASSERT_EQ(adjust.Red()[i], 255 - i);
  // The margins follow the inverted ends: an index below 0 reads as level 0, now 255, and one
  // above 255 reads as level 255, now 0.
  EXPECT_EQ(adjust.Blue()[-384], 255);
  EXPECT_EQ(adjust.Blue()[639], 0);
}

TEST(ColorAdjust, ChannelsWithTheirOwnGamma) {
  ImgAdjustParams p{};
  p.redGamma = 127;
  p.blueGamma = -64;
  ImgColorAdjust adjust(p);
  EXPECT_EQ(adjust.Red()[64], 128);
  EXPECT_EQ(adjust.Green()[64], 64);
  EXPECT_EQ(adjust.Blue()[64], 16);
  // Each margin repeats the nearest end of its own channel's table, whatever gamma that channel
  // has.
  EXPECT_EQ(adjust.Blue()[-1], adjust.Blue()[0]);
  EXPECT_EQ(adjust.Green()[256], adjust.Green()[255]);
}

// The result tells whether the tables were written. The calls depend on their order: the second
// returns false because the first left the same parameters in place, and the third rewrites them
// only because it is forced.
TEST(ColorAdjust, RebuildOnlyOnChangeOrForce) {
  ImgColorAdjust adjust(ImgAdjustParams{});
  const ImgAdjustParams bright = Params(0, 0, 20, 0);
  EXPECT_TRUE(adjust.Rebuild(bright, false));
  EXPECT_EQ(adjust.Red()[0], 20);
  EXPECT_FALSE(adjust.Rebuild(bright, false));
  EXPECT_EQ(adjust.Red()[0], 20);
  EXPECT_TRUE(adjust.Rebuild(bright, true));
}

// Two parameter sets that differ only in padding bytes must compare equal, which a comparison of
// the raw memory would not give.
TEST(ColorAdjust, PaddingDoesNotCount) {
  ImgAdjustParams a = Params(3, 4, 5, 1);
  ImgAdjustParams b = a;
  b.padding[0] = 9;
  EXPECT_TRUE(ImgColorAdjust::SameParams(a, b));
  b.invert = 0;
  EXPECT_FALSE(ImgColorAdjust::SameParams(a, b));
}

// Mended: a failed table allocation left an object whose rebuild wrote
// through a null block; now it is an object without tables that says so.
TEST(ColorAdjust, WithoutMemoryHasNoTables) {
  EmptyAlloc empty;
  // The failing allocator has to be in place before the object is constructed. Locals are
  // destroyed in reverse order, so the object also goes away before this scope ends.
  ScopedAlloc use(&empty);
  ImgColorAdjust adjust(0, 10, 10, 0);
  EXPECT_FALSE(adjust.HasTables());
  EXPECT_EQ(adjust.Red(), nullptr);
  EXPECT_EQ(adjust.Blue(), nullptr);
  // Even a forced rebuild reports false here, so a caller can't take a true request for a finished
  // table.
  EXPECT_FALSE(adjust.Rebuild(Params(0, 0, 20, 0), true));
  // Releasing must also work on an object that never obtained its tables.
  adjust.ReleaseTables();
}

}  // namespace
