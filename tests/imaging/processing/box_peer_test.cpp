// The box scaler at whole-number reductions against Pillow's reduce: both
// are area averages, equal within one level.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "imaging/core/image.h"
#include "platform/kernel/paths.h"
#include "tests/io/file_test_util.h"
#include "tests/support/test_support.h"

namespace {

// The RGB bytes of a binary PPM written by Pillow.
std::string PpmPixels(const std::string& path, int* width, int* height) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int maxValue = 0;
  in >> magic >> *width >> *height >> maxValue;
  // Exactly one whitespace byte separates the header from the pixels. Skipping whitespace in
  // general would also swallow leading pixel bytes that happen to equal a space or newline.
  in.get();
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Both sides start from one picture: it is saved as a bitmap for the Python script, and ScaleCopy
// reduces the copy still in memory. The test needs /usr/bin/python3 and fails where the script
// cannot run.
TEST(BoxPeer, MatchesPillowReduceWithinOneLevel) {
  Image picture;
  ASSERT_TRUE(picture.Create(123, 77, 24, nullptr, 0));
  auto* bytes = static_cast<BYTE*>(picture.bits.bits);
  unsigned seed = 7;
  // Unsigned overflow wraps, which makes the sequence repeatable. The byte is taken from bit 16 up
  // because the low bits of such a generator repeat after short periods.
  for (int i = 0; i < picture.stride * 77; ++i) bytes[i] = static_cast<BYTE>((seed = seed * 1103515245 + 12345) >> 16);
  const std::string in = TempFile("peer.bmp");
  ASSERT_EQ(picture.SaveFile(z::DevicePath(in).c_str(), nullptr, 95), IMGERR_OK);
  for (int factor : {2, 3, 4}) {
    const std::string out = TempFile("peer.ppm");
    int status = -1;
    z::test::CaptureCommand({"/usr/bin/python3", std::string(ZERKO_SOURCE_DIR) + "/tests/imaging/processing/pillow_reduce.py",
                             in, std::to_string(factor), out},
                            &status);
    // The status starts at -1, so a command that never reports one also fails here.
    ASSERT_EQ(status, 0);
    int w = 0, h = 0;
    const std::string theirs = PpmPixels(out, &w, &h);
    // Whole blocks only: Pillow averages a partial edge block over its own size.
    const int fullW = 123 / factor, fullH = 77 / factor;
    // Factor 4 gives 30 by 19 blocks, so the region is 120 by 76 pixels and the last 3 columns and
    // 1 row are left out.
    const RECT whole{0, 0, fullW * factor, fullH * factor};
    Image ours;
    ASSERT_EQ(picture.ScaleCopy(&ours, 1.0 / factor, 0, &whole, nullptr, IMGSCALE_SMOOTH | IMGSCALE_TRUE_COLOR),
              IMGERR_OK);
    ASSERT_EQ(ours.bits.header->biWidth, fullW);
    ASSERT_EQ(ours.bits.header->biHeight, fullH);
    const auto* mine = static_cast<const BYTE*>(ours.bits.bits);
    for (int y = 0; y < fullH; ++y) {
      for (int x = 0; x < fullW; ++x) {
        const BYTE* p = mine + (fullH - 1 - y) * ours.stride + 3 * x;  // bottom-up against top-down
        // The row length is the PPM's own width, not fullW: at factor 2 Pillow writes 62 columns,
        // the last from a partial block, while only 61 are compared.
        const auto* q = reinterpret_cast<const BYTE*>(theirs.data()) + 3 * (y * w + x);
        // The bitmap stores blue first and the PPM red first, hence 2 - c.
        for (int c = 0; c < 3; ++c) ASSERT_NEAR(p[2 - c], q[c], 1) << factor << " at " << x << "," << y;
      }
    }
  }
}

}  // namespace
