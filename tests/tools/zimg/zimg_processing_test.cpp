// zimg scale, reduce, adjust and render end to end on real files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "imaging/core/image.h"
#include "tests/io/file_test_util.h"

namespace {

// Runs the built zimg program on small BMP files and checks its picture commands by loading the
// results back through the imaging library. The tests that check pixels write a half white, half
// black picture, run a command as a child process, then read size, depth and single pixels of the
// output. Because the colour changes only from left to right, a few sampled pixels are enough to
// show scaling, turning, inversion or placement. The last test passes bad options and looks only
// at the exit status.
const std::string kZimg = std::string(ZERKO_BIN_DIR) + "/zimg";

int Zimg(std::vector<std::string> args) {
  args.insert(args.begin(), kZimg);
  // A value that no test expects, so a run that sets no status can't pass for 0 or 2.
  int status = -1;
  std::string err;
  z::test::CaptureCommand(args, &status, &err);
  return status;
}

// A 60 x 40 picture: white left half, black right half.
std::string HalfWhite(const std::string& name) {
  Image image;
  EXPECT_TRUE(image.Create(60, 40, 24, nullptr, 0));
  for (int y = 0; y < 40; ++y) {
    // Rows are stepped by stride, not by 3 * 60, because the library decides the row length. All
    // rows are alike, so the fill works the same from top or bottom.
    BYTE* row = static_cast<BYTE*>(image.bits.bits) + y * image.stride;
    for (int x = 0; x < 60; ++x) row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = x < 30 ? 255 : 0;
  }
  const std::string path = TempFile(name);
  EXPECT_EQ(image.SaveFile(z::DevicePath(path).c_str(), nullptr, 95), IMGERR_OK);
  return path;
}

struct Loaded {
  explicit Loaded(const std::string& path) {
    ImgLoadOptions options = DefaultLoadOptions();
    options.flags = IMGOPT_TRUE_COLOR;
    // The result is kept, not checked here, so that a test can ASSERT on it before reading the
    // header or pixels.
    result = image.LoadFile(z::DevicePath(path).c_str(), &options);
  }
  int Width() const { return image.bits.header->biWidth; }
  int Height() const { return image.bits.header->biHeight; }
  int Depth() const { return image.bits.header->biBitCount; }
  // Byte c of pixel (x, y), y from the top.
  int Byte(int x, int y, int c = 0) const {
    const auto* rows = static_cast<const BYTE*>(image.bits.bits);
    // Rows are stored bottom up: in a 60 x 40 picture y = 39 is row 0 and y = 0 is row 39.
    return rows[(Height() - 1 - y) * image.stride + x * image.bytesPerPixel + c];
  }
  Image image;
  ImgError result;
};

TEST(ZimgProcessing, ScaleFitsTurnsAndKeepsFullColour) {
  const std::string in = HalfWhite("half.bmp");
  const std::string out = TempFile("scaled.bmp");
  // 60 x 40 into 30 x 30 takes the smaller factor, 30/60 = 0.5, which gives 30 x 20.
  ASSERT_EQ(Zimg({"scale", in, out, "--fit", "30x30", "--smooth"}), 0);
  Loaded fitted(out);
  ASSERT_EQ(fitted.result, IMGERR_OK);
  EXPECT_EQ(fitted.Width(), 30);
  EXPECT_EQ(fitted.Height(), 20);
  EXPECT_EQ(fitted.Depth(), 24);
  // Overwrites the first result, which is already loaded. Half size is 30 x 20, and the quarter
  // turn swaps the sides to 20 x 30.
  ASSERT_EQ(Zimg({"scale", in, out, "--zoom", "0.5", "--rotate", "90", "--565"}), 0);
  Loaded turned(out);
  ASSERT_EQ(turned.result, IMGERR_OK);
  EXPECT_EQ(turned.Width(), 20);
  EXPECT_EQ(turned.Height(), 30);
  EXPECT_EQ(turned.image.bits.origBitCount, 16);
  // A quarter turn counter-clockwise: the white left half ends at the bottom.
  EXPECT_EQ(turned.Byte(10, 29), 255);
  EXPECT_EQ(turned.Byte(10, 0), 0);
}

TEST(ZimgProcessing, ReduceTo256And4096) {
  const std::string in = HalfWhite("half.bmp");
  const std::string out = TempFile("reduced.bmp");
  ASSERT_EQ(Zimg({"reduce", in, out, "--colors", "256"}), 0);
  Loaded palette(out);
  ASSERT_EQ(palette.result, IMGERR_OK);
  EXPECT_EQ(palette.image.bits.origBitCount, 8);
  ASSERT_EQ(Zimg({"reduce", in, out, "--colors", "4096"}), 0);
  Loaded levels(out);
  EXPECT_EQ(levels.Depth(), 24);
  // 4096 colours are 16 levels for each of three channels: white's 255 keeps its top four bits,
  // 0xF0, in a picture that is still 24-bit.
  EXPECT_EQ(levels.Byte(0, 0), 0xF0);
}

TEST(ZimgProcessing, AdjustInverts) {
  const std::string in = HalfWhite("half.bmp");
  const std::string out = TempFile("adjusted.bmp");
  // Brightness 0 has to be neutral, or the exact 0 and 255 below would shift.
  ASSERT_EQ(Zimg({"adjust", in, out, "--invert", "--brightness", "0"}), 0);
  Loaded adjusted(out);
  EXPECT_EQ(adjusted.Byte(0, 0), 0);
  EXPECT_EQ(adjusted.Byte(59, 39), 255);
}

TEST(ZimgProcessing, RenderDrawsIntoTheView) {
  const std::string in = HalfWhite("half.bmp");
  const std::string out = TempFile("rendered.bmp");
  ASSERT_EQ(Zimg({"render", in, out, "--view", "100x100", "--fit", "--background", "FF0000"}), 0);
  Loaded view(out);
  ASSERT_EQ(view.result, IMGERR_OK);
  EXPECT_EQ(view.Width(), 100);
  // An ASSERT, since the lambda below joins two bytes into one 5-6-5 pixel, low byte first; FF0000
  // then reads as 0xF800.
  ASSERT_EQ(view.Depth(), 16);
  auto pixel = [&](int x, int y) { return view.Byte(x, y, 0) | view.Byte(x, y, 1) << 8; };
  EXPECT_EQ(pixel(50, 5), 0xF800);   // the red band above the picture
  EXPECT_EQ(pixel(25, 50), 0xFFFF);  // the picture at (20, 30)-(80, 70)
  EXPECT_EQ(pixel(55, 50), 0);
  // The picture keeps its 60 x 40 size and is centred, (100 - 60) / 2 = 20 from the left. Enlarged
  // to the view's width it would cover x = 85, and this pixel would be black.
  EXPECT_EQ(pixel(85, 50), 0xF800);
}

TEST(ZimgProcessing, WrongWordsShowTheUsage) {
  // The input is a real, readable picture, so status 2 can only come from the options.
  const std::string in = HalfWhite("half.bmp");
  const std::string out = TempFile("x.bmp");
  const std::vector<std::vector<std::string>> cases = {
      {"scale", in, out},
      {"scale", in, out, "--fit", "30x30", "--zoom", "2"},
      {"scale", in, out, "--zoom", "2", "--crop"},
      {"scale", in, out, "--zoom", "1", "--rotate", "45"},
      {"reduce", in, out, "--colors", "300"},
      {"adjust", in, out, "--gamma", "200"},
      {"render", in, out},
      {"render", in, out, "--view", "10x10", "--fit", "--fill"},
      {"render", in, out, "--view", "10x10", "--background", "red"},
  };
  for (const auto& args : cases) EXPECT_EQ(Zimg(args), 2) << args[0] << " " << args.size();
}

}  // namespace
