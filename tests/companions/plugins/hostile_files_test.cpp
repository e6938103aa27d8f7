// Files found by fuzzing that once decoded for seconds or declared gigabytes
// of pixels (tests/data/regressions): each gives an error code or a picture
// at once, plain and fitted. The test's time-out is the bound.
#include <filesystem>

#include "imaging/core/image.h"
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

}  // namespace
}  // namespace z::test
