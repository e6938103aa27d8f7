// Loading pictures from network addresses, served on 127.0.0.1.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "imaging/core/image.h"
#include "platform/kernel/text.h"
#include "tests/imaging/core/image_test_util.h"
#include "tests/support/script_server.h"

namespace {

// Saves a painted 24-bit picture as a BMP, has a local script serve it, then loads it back through
// four kinds of address and compares it with the original.
TEST(LoadFileFromUrl, ReadsThePictureThroughTheReadAheadStream) {
  const std::string root = z::test::MakeTempDir("web");
  Image saved;
  ASSERT_TRUE(saved.Create(300, 200, 24, nullptr, 0));
  Paint(saved, 5);
  ASSERT_EQ(saved.SaveFile(Device(root + "/picture.bmp").c_str(), nullptr, 95), IMGERR_OK);
  z::test::ScriptServer server("http_test_server.py", {"--root", root});
  ASSERT_NE(server.port(), 0);

  for (const char* kind : {"/file/", "/chunked/", "/slow/", "/redirect/2/"}) {
    const std::u16string url = z::WideFromUtf8(server.Url(std::string(kind) + "picture.bmp"));
    Image image;
    ImgLoadOptions options = DefaultLoadOptions();
    // SamePixels compares strides and raw bytes, so the loaded picture has to be 24-bit too, with
    // 900 bytes a row.
    options.flags = IMGOPT_TRUE_COLOR;
    ASSERT_EQ(image.LoadFile(url.c_str(), &options), IMGERR_OK) << kind;
    EXPECT_TRUE(SamePixels(saved, image)) << kind;
    // The name kept is the address that was asked for, also in the redirect case.
    EXPECT_EQ(image.fileName, url);
  }
}

// One image goes through the three failed loads in turn. Its bitmap handle must stay the same, so
// a load must not give up the old picture before it has a new one.
TEST(LoadFileFromUrl, FailedAnswersLeaveTheImageAsItWas) {
  z::test::ScriptServer server("http_test_server.py", {"--root", z::test::MakeTempDir("web")});
  ASSERT_NE(server.port(), 0);
  Image image;
  ASSERT_TRUE(image.Create(5, 5, 24, nullptr, 0));
  HBITMAP before = image.bits.bitmap;
  for (const char* path : {"/status/404.bmp", "/status/500.bmp", "/loop"}) {
    EXPECT_EQ(image.LoadFile(z::WideFromUtf8(server.Url(path)).c_str(), nullptr), IMGERR_OPEN_FAILED) << path;
    EXPECT_EQ(image.bits.bitmap, before) << path;
  }
}

}  // namespace
