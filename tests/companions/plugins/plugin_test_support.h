// Helpers of the codec plug-in tests: the registry pointed at the modules of
// this build, images made and loaded through the image object, Pillow's
// decodes for comparison.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "imaging/core/image.h"
#include "imaging/formats/img_format_registry.h"
#include "tests/imaging/codecs/bmp_test_support.h"

namespace z::test {

// Every test starts with a fresh registry that finds the modules of this
// build (build/bin), and leaves none behind.
class PluginTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  std::string dir_;
};

// path is a host path.
ImgError LoadImage(Image& image, const std::string& path, DWORD flags = IMGOPT_TRUE_COLOR, int width = 0,
                   int height = 0);
ImgError SaveImage(Image& image, const std::string& path, int quality = 90);

// An image of the depth, its pixels a pattern of colours (palette depths get
// a table of distinct colours; smooth when photo is set, for lossy codecs).
std::unique_ptr<Image> PatternImage(int width, int height, int bitCount, bool photo = false);

// Pillow's decode of the file (transparency over white); empty on failure.
Picture PillowDecode(const std::string& path);
// /usr/bin/python3 tests/companions/plugins/pillow_plugins.py args...
int RunPlugins(const std::vector<std::string>& args);

// A codec of the module that serves name, for calls over memory streams.
struct Codec {
  explicit Codec(const char16_t* name);
  ~Codec();
  ImgLoader* loader = nullptr;
};

// Load and Save through a codec over a memory block.
ImgError DecodeBytes(const char16_t* name, const Bytes& file, ImgBits* into, ImgLoadOptions* options = nullptr);
Bytes EncodeBytes(const char16_t* name, ImgBits& image, int quality, ImgError* result = nullptr);

// Whether the module is mapped into this process (/proc/self/maps).
bool Mapped(const std::string& moduleName);

// Channels of a 16-bit 5-6-5 image compared at the precision it holds.
int MaxDifference565(const Picture& a, const Picture& b);
// At the precision a picture of the depth holds (5-6-5 for 16 bits).
int MaxDifferenceAtDepth(const Picture& a, const Picture& b, int depth);
double MeanDifference(const Picture& a, const Picture& b);

}  // namespace z::test
