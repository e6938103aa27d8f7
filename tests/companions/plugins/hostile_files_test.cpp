// Files found by fuzzing that once decoded for seconds or declared gigabytes
// of pixels (tests/data/regressions): each gives an error code or a picture
// at once, plain and fitted. The test's time-out is the bound.
#include <filesystem>

#include "imaging/core/image.h"
#include "platform/kernel/paths.h"
#include "tests/companions/plugins/plugin_test_support.h"
#include "tests/imaging/core/base/capped_alloc.h"
#include "tests/support/test_support.h"

namespace z::test {
namespace {

const std::filesystem::path kRegressions = std::filesystem::path(ZERKO_TESTDATA_DIR) / "regressions";

// Large enough for any honest test picture, far below what these declare.
CappedAlloc capped(std::int64_t{256} << 20, std::size_t{64} << 20);

using HostileFiles = PluginTest;

TEST_F(HostileFiles, EveryRegressionFileEndsWithAnErrorOrAPicture) {
  ASSERT_TRUE(std::filesystem::is_directory(kRegressions)) << "missing test data: " << kRegressions;
  SetMemAlloc(&capped);
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kRegressions)) {
    if (entry.path().extension() == ".md") continue;
    SCOPED_TRACE(entry.path().filename().string());
    ++files;
    struct Case {
      DWORD flags;
      int width, height;
    };
    for (const Case& c : {Case{IMGOPT_TRUE_COLOR, 0, 0}, Case{IMGOPT_FIT | IMGOPT_TRUE_COLOR, 48, 40}}) {
      Image image;
      const ImgError r = LoadImage(image, entry.path().string(), c.flags, c.width, c.height);
      EXPECT_EQ(r == IMGERR_OK, image.bits.bitmap != nullptr) << std::hex << r;
    }
  }
  EXPECT_GT(files, 0);
}

// The data of these JPEGs stops after a few rows of a picture declared tens
// of thousands of rows high; the decode stops with it.
TEST_F(HostileFiles, JpegWhoseDataEndsEarlyIsReadFailed) {
  SetMemAlloc(&capped);
  Image image;
  const auto file = kRegressions / "jpeg-timeout-0aa2d30e-ci.jpg";
  ASSERT_TRUE(std::filesystem::exists(file)) << "missing test data: " << file;
  EXPECT_EQ(LoadImage(image, file.string(), IMGOPT_FIT | IMGOPT_TRUE_COLOR, 48, 40), IMGERR_READ_FAILED);
  EXPECT_EQ(image.bits.bitmap, nullptr);
}

// BMPs of a few dozen bytes declaring billions of pixels are refused from
// their header, before a bitmap is asked for.
TEST_F(HostileFiles, HugeDeclaredBmpIsRefusedByThePixelBudget) {
  SetMemAlloc(&capped);
  for (const char* name : {"bmp-huge-declared-rle8.bmp", "bmp-huge-declared-2.bmp"}) {
    SCOPED_TRACE(name);
    const auto file = kRegressions / name;
    ASSERT_TRUE(std::filesystem::exists(file)) << "missing test data: " << file;
    Image image;
    EXPECT_EQ(LoadImage(image, file.string(), IMGOPT_TRUE_COLOR), IMGERR_TOO_LARGE);
    EXPECT_EQ(image.bits.bitmap, nullptr);
  }
}

// The plug-ins' codecs take the budget from the options record they are
// handed, as the built-in codec does.
TEST_F(HostileFiles, PluginsKeepThePixelBudgetOfTheOptions) {
  for (const char* name : {"budget.png", "budget.jpg", "budget.bmp"}) {
    SCOPED_TRACE(name);
    const std::string path = dir_ + "/" + name;
    ASSERT_EQ(SaveImage(*PatternImage(64, 48, 24), path), IMGERR_OK);
    struct Case {
      DWORD maxPixels;
      ImgError expected;
    };
    for (const Case& c : {Case{64 * 48 - 1, IMGERR_TOO_LARGE}, Case{64 * 48, IMGERR_OK}, Case{0, IMGERR_OK},
                          Case{kNoPixelLimit, IMGERR_OK}}) {
      Image image;
      ImgLoadOptions options = DefaultLoadOptions();
      options.flags = IMGOPT_TRUE_COLOR;
      options.maxPixels = c.maxPixels;
      EXPECT_EQ(image.LoadFile(z::DevicePath(path).c_str(), &options), c.expected) << c.maxPixels;
    }
  }
}

}  // namespace
}  // namespace z::test
