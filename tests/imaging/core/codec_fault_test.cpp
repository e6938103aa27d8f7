// A codec that faults or throws must not take the program down, and must not
// leave the image half made: the test plug-ins of the registry tests, copied
// into a folder that discovery is pointed at.
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

#include "imaging/core/image.h"
#include "imaging/formats/img_format_registry.h"
#include "io/mem_stream.h"
#include "platform/kernel/paths.h"
#include "platform/kernel/text.h"
#include "tests/support/test_support.h"

namespace {

class CodecFaults : public ::testing::Test {
 protected:
  // Runs once for the suite. The plug-ins are copied under their own file names into a fresh
  // folder.
  static void SetUpTestSuite() {
    const std::string folder = z::test::MakeTempDir("plugins");
    for (const char* module : {ZERKO_THROW_PLUGIN, ZERKO_FAULT_PLUGIN}) {
      std::filesystem::copy_file(module, folder + "/" + std::filesystem::path(module).filename().string());
    }
    // A registry built by earlier tests is dropped before the folder changes, so that its codecs
    // do not carry over into this suite. The teardown does the same before it puts the folder
    // setting back.
    DestroyRegistry();
    SetPluginFolderForTests(z::DevicePath(folder).c_str());
  }
  static void TearDownTestSuite() {
    DestroyRegistry();
    SetPluginFolderForTests(nullptr);
  }

  // The block is declared before the stream that points into it, so it is initialized first and
  // destroyed last.
  BYTE block[4096] = {1, 2, 3};
  MemStream stream{block, sizeof block};
};

TEST_F(CodecFaults, ASaveThatFaultsOrThrowsIsAnInternalErrorAndChangesNothing) {
  Image image;
  ASSERT_TRUE(image.Create(8, 8, 24, nullptr, 0));
  HBITMAP bitmap = image.bits.bitmap;
  // Data and options are the same for each name, so the name alone selects the failure.
  for (const char16_t* name : {u"x.thr", u"segv.flt", u"ill.flt"}) {
    EXPECT_EQ(image.SaveStream(&stream, name, nullptr, 95), IMGERR_INTERNAL) << z::Utf8FromWide(name);
    // The same bitmap handle shows that the failed save did not replace or release the picture.
    EXPECT_EQ(image.bits.bitmap, bitmap);
  }
}

TEST_F(CodecFaults, ALoadThatFaultsOrThrowsLeavesTheImageEmpty) {
  for (const char16_t* name : {u"x.thr", u"segv.flt", u"bus.flt", u"stack.flt"}) {
    Image image;
    // Each image starts with a picture, so the null handle afterwards shows that the failed load
    // removed it.
    ASSERT_TRUE(image.Create(8, 8, 24, nullptr, 0));
    EXPECT_EQ(image.LoadStream(&stream, name, nullptr), IMGERR_INTERNAL) << z::Utf8FromWide(name);
    EXPECT_EQ(image.bits.bitmap, nullptr);
    EXPECT_EQ(image.loader, nullptr);
  }
}

TEST_F(CodecFaults, AFactoryThatFaultsMakesNoCodec) {
  Image image;
  ASSERT_TRUE(image.Create(8, 8, 24, nullptr, 0));
  // A factory that fails is reported like an image format no codec is found for, not as
  // IMGERR_INTERNAL.
  EXPECT_EQ(image.SaveStream(&stream, u"create.thr", nullptr, 95), IMGERR_NEWER_VERSION);
  EXPECT_EQ(image.LoadStream(&stream, u"create.flt", nullptr), IMGERR_NEWER_VERSION);
}

}  // namespace
