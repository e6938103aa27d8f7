/*
 * Makes test images, passes them through the codec modules by file or by memory block, and
 * measures how far two pictures differ. PatternImage paints each pixel with PutPixel; SaveImage
 * and LoadImage then use the image object and a path, while EncodeBytes and DecodeBytes hold a
 * Codec and call its loader over a memory stream. PillowDecode gives the outside opinion by
 * running a script and reading the PPM it leaves. The registry, the plug-in folder and the
 * allocator outlive a single test, so the fixture resets them around each one.
 */
#include "tests/companions/plugins/plugin_test_support.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <random>

#include "imaging/formats/codec/fault_guard.h"
#include "io/mem_stream.h"
#include "platform/kernel/paths.h"
#include "tests/support/test_support.h"

namespace z::test {

// The registry goes before the folder changes, so nothing found under an earlier folder is carried
// into this test.
void PluginTest::SetUp() {
  DestroyRegistry();
  SetPluginFolderForTests(z::DevicePath(ZERKO_BIN_DIR).c_str());
  dir_ = MakeTempDir("plugins");
}

// Also drops whatever allocator a test has set, so the next one does not inherit it.
void PluginTest::TearDown() {
  DestroyRegistry();
  SetPluginFolderForTests(nullptr);
  SetMemAlloc(nullptr);
}

ImgError LoadImage(Image& image, const std::string& path, DWORD flags, int width, int height) {
  ImgLoadOptions o = OptionsWith(flags, width, height);
  return image.LoadFile(z::DevicePath(path).c_str(), &o);
}

ImgError SaveImage(Image& image, const std::string& path, int quality) {
  return image.SaveFile(z::DevicePath(path).c_str(), nullptr, quality);
}

namespace {

// Keeps the low eight bits of each channel, so callers may pass sums that overflow or go negative:
// -21 becomes 235.
DWORD Rgb(int r, int g, int b) { return static_cast<DWORD>((r & 255) << 16 | (g & 255) << 8 | (b & 255)); }

void PutPixel(const Image& image, int x, int y, DWORD rgb, int index) {
  const BITMAPINFOHEADER* h = image.bits.header;
  const int depth = h->biBitCount;
  // Rows are stored bottom-up: y = 0 is the last row in memory. This needs a positive biHeight.
  BYTE* row = static_cast<BYTE*>(image.bits.bits) + (h->biHeight - 1 - y) * DibStride(h->biWidth, depth);
  const int r = rgb >> 16 & 255, g = rgb >> 8 & 255, b = rgb & 255;
  if (depth <= 8) {
    // The leftmost pixel sits in the highest bits. At depth 4, x = 3 gives byte 1 and shift 0, the
    // low nibble; the neighbour's bits are kept.
    const int perByte = 8 / depth, shift = 8 - depth * (x % perByte + 1);
    row[x / perByte] = static_cast<BYTE>((row[x / perByte] & ~(((1 << depth) - 1) << shift)) | (index << shift));
  } else if (depth == 16) {
    const WORD v = static_cast<WORD>((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
    row[2 * x] = static_cast<BYTE>(v), row[2 * x + 1] = static_cast<BYTE>(v >> 8);
  } else {
    BYTE* p = row + x * (depth / 8);
    p[0] = static_cast<BYTE>(b), p[1] = static_cast<BYTE>(g), p[2] = static_cast<BYTE>(r);
    if (depth == 32) p[3] = 0;
  }
}

}  // namespace

std::unique_ptr<Image> PatternImage(int width, int height, int bitCount, bool photo) {
  auto image = std::make_unique<Image>();
  DWORD table[256];
  const int colours = bitCount <= 8 ? 1 << bitCount : 0;
  // 37 is odd, so the red values alone differ for all 256 entries, and a wrong index always shows
  // as a wrong colour.
  for (int i = 0; i < colours; ++i) table[i] = Rgb(i * 37 + 11, 255 - i * 23, i * 71);
  if (!image->Create(width, height, bitCount, colours ? table : nullptr, colours)) return nullptr;
  // The fixed seed keeps the noise the same from run to run.
  std::mt19937 random(7);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int index = colours ? (x / 3 + y * 5 + static_cast<int>(random() % 2)) % colours : 0;
      DWORD rgb = colours ? table[index]
                  : photo ? Rgb(128 + static_cast<int>(100 * std::sin(x * 0.05)), y * 255 / height, (x + y) % 256)
                          : Rgb(x * 7 + static_cast<int>(random() % 9), y * 11, static_cast<int>(random()));
      PutPixel(*image, x, y, rgb, index);
    }
  }
  return image;
}

int RunPlugins(const std::vector<std::string>& args) {
  std::vector<std::string> words = {"/usr/bin/python3", std::string(ZERKO_SOURCE_DIR) +
                                                            "/tests/companions/plugins/pillow_plugins.py"};
  words.insert(words.end(), args.begin(), args.end());
  return Run(words);
}

Picture PillowDecode(const std::string& path) {
  const std::string ppm = path + ".pillow.ppm";
  if (RunPlugins({"decode", path, ppm}) != 0) return {};
  return ReadPpm(ppm);
}

Codec::Codec(const char16_t* name) { CreateImgLoader(&loader, name); }
Codec::~Codec() {
  // The loader stays null when none was created, which callers check before use.
  if (loader) loader->Release();
}

ImgError DecodeBytes(const char16_t* name, const Bytes& file, ImgBits* into, ImgLoadOptions* options) {
  Codec codec(name);
  if (!codec.loader) return IMGERR_NEWER_VERSION;
  Bytes copy = file;
  copy.push_back(0);  // never a null block
  ImgStream* s = nullptr;
  // The stream gets the file's own size, so the added byte is never part of the data.
  if (OpenMemStream(&s, copy.data(), static_cast<INT>(file.size())) != 0) return IMGERR_OPEN_FAILED;
  const ImgError result = Guarded([&] { return codec.loader->Load(s, into, options); });
  s->Destroy();
  return result;
}

// When no loader or stream can be had, result is left untouched, so callers should preset it to an
// error. A failed Save sets it and returns no bytes.
Bytes EncodeBytes(const char16_t* name, ImgBits& image, int quality, ImgError* result) {
  Codec codec(name);
  Bytes block(std::size_t{64} << 20);
  ImgStream* s = nullptr;
  if (!codec.loader || OpenMemStream(&s, block.data(), static_cast<INT>(block.size())) != 0) return {};
  const ImgError r = Guarded([&] { return codec.loader->Save(s, &image, nullptr, quality); });
  // The stream position is taken as the file's length, so it must be read before Destroy and Save
  // must finish at the end of its output.
  block.resize(static_cast<std::size_t>(s->Tell()));
  s->Destroy();
  if (result) *result = r;
  return r == IMGERR_OK ? block : Bytes{};
}

bool Mapped(const std::string& moduleName) {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line)) {
    // The slash makes the whole file name match: "png.so" is not found in a line ending in
    // "/libpng.so". The length test keeps the subtraction from wrapping.
    if (line.size() >= moduleName.size() + 1 && line.compare(line.size() - moduleName.size() - 1, std::string::npos,
                                                            "/" + moduleName) == 0) {
      return true;
    }
  }
  return false;
}

int MaxDifference565(const Picture& a, const Picture& b) {
  if (a.rgb.size() != b.rgb.size()) return -1;
  int worst = 0;
  for (std::size_t i = 0; i < a.rgb.size(); ++i) {
    // Green, the middle channel, keeps six bits, red and blue five. A full red widened to 248 or
    // to 255 therefore compares equal.
    const int keep = i % 3 == 1 ? 0xFC : 0xF8;
    worst = std::max(worst, std::abs((a.rgb[i] & keep) - (b.rgb[i] & keep)));
  }
  return worst;
}

int MaxDifferenceAtDepth(const Picture& a, const Picture& b, int depth) {
  return depth == 16 ? MaxDifference565(a, b) : MaxDifference(a, b);
}

double MeanDifference(const Picture& a, const Picture& b) {
  // The huge value fails any upper limit a test sets, and empty pictures never reach the division.
  if (a.rgb.size() != b.rgb.size() || a.rgb.empty()) return 1e9;
  double total = 0;
  for (std::size_t i = 0; i < a.rgb.size(); ++i) total += std::abs(a.rgb[i] - b.rgb[i]);
  return total / static_cast<double>(a.rgb.size());
}

}  // namespace z::test
