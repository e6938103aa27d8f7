// The BMP decoder by itself, on the row paths a 1920 x 1080 picture can take
// (straight into the image, converted to 5-6-5, 32 to 24 bits, palette,
// RLE8), against memcpy of the same bytes; and a reduced decode of a
// 3840 x 2160 file against the full one.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "imaging/codecs/bmp_codec.h"
#include "io/mem_stream.h"

namespace {

// The BMP file of a painted picture of that size and depth (rows bottom-up).
std::vector<BYTE> BmpFile(int width, int height, int bits) {
  ImgBits image;
  image.Reset();
  if (!GetMemAlloc()->CreateDib(&image.dib, width, height, bits, nullptr, 0)) std::abort();
  auto* p = static_cast<BYTE*>(image.bits);
  for (DWORD i = 0; i < image.header->biSizeImage; ++i) p[i] = static_cast<BYTE>(i * 7 + i / 4096);
  std::vector<BYTE> file(14 + 40 + 1024 + image.header->biSizeImage);
  MemStream stream(file.data(), static_cast<INT>(file.size()));
  BmpCodec codec(false);
  if (codec.Save(&stream, &image, nullptr, 95) != IMGERR_OK) std::abort();
  file.resize(static_cast<std::size_t>(stream.Tell()));
  image.ReleasePixels();
  return file;
}

// Runs of 1 to 40 equal pixels, every row ended, the picture ended.
std::vector<BYTE> Rle8File(int width, int height) {
  std::vector<BYTE> codes;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width;) {
      int run = std::min(1 + (x * 13 + y) % 40, width - x);
      codes.push_back(static_cast<BYTE>(run));
      codes.push_back(static_cast<BYTE>(x + y));
      x += run;
    }
    codes.push_back(0);
    codes.push_back(0);
  }
  codes.push_back(0);
  codes.push_back(1);
  std::vector<BYTE> file = BmpFile(1, 1, 8);  // header and colour table of an 8-bit file
  file.resize(14 + 40 + 1024);
  auto put32 = [&](int at, DWORD v) { std::memcpy(&file[at], &v, 4); };
  put32(18, static_cast<DWORD>(width));
  put32(22, static_cast<DWORD>(height));
  put32(30, BI_RLE8);
  put32(34, static_cast<DWORD>(codes.size()));
  file.insert(file.end(), codes.begin(), codes.end());
  put32(2, static_cast<DWORD>(file.size()));
  return file;
}

void Decode(benchmark::State& state, const std::vector<BYTE>& file, DWORD flags, int fitWidth = 0,
            int fitHeight = 0) {
  std::vector<BYTE> data = file;
  MemStream stream(data.data(), static_cast<INT>(data.size()));
  ImgBits image;
  image.Reset();
  for (auto _ : state) {
    stream.Seek(0, kSeekBegin);
    ImgLoadOptions options = DefaultLoadOptions();
    options.flags = flags;
    options.width = fitWidth;
    options.height = fitHeight;
    BmpCodec codec(false);
    if (codec.Load(&stream, &image, &options) != IMGERR_OK) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(image.bits);
    image.ReleasePixels();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(file.size()));
}

const std::vector<BYTE>& FullHd24() {
  static const std::vector<BYTE> file = BmpFile(1920, 1080, 24);
  return file;
}

void BM_Memcpy(benchmark::State& state) {
  const std::vector<BYTE>& file = FullHd24();
  std::vector<BYTE> to(file.size());
  for (auto _ : state) {
    std::memcpy(to.data(), file.data(), file.size());
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(file.size()));
}
BENCHMARK(BM_Memcpy);

void BM_Decode24TrueColor(benchmark::State& state) { Decode(state, FullHd24(), IMGOPT_TRUE_COLOR); }
BENCHMARK(BM_Decode24TrueColor);

void BM_Decode24To565(benchmark::State& state) { Decode(state, FullHd24(), 0); }
BENCHMARK(BM_Decode24To565);

void BM_Decode32To24(benchmark::State& state) {
  static const std::vector<BYTE> file = BmpFile(1920, 1080, 32);
  Decode(state, file, IMGOPT_TRUE_COLOR);
}
BENCHMARK(BM_Decode32To24);

void BM_Decode8(benchmark::State& state) {
  static const std::vector<BYTE> file = BmpFile(1920, 1080, 8);
  Decode(state, file, 0);
}
BENCHMARK(BM_Decode8);

void BM_DecodeRle8(benchmark::State& state) {
  static const std::vector<BYTE> file = Rle8File(1920, 1080);
  Decode(state, file, 0);
}
BENCHMARK(BM_DecodeRle8);

// 3840 x 2160 decoded whole (arg 0) or fitted to 320 x 240 (arg 1): the rows
// the small picture does not need are passed over by seeking.
void BM_Decode4K(benchmark::State& state) {
  static const std::vector<BYTE> file = BmpFile(3840, 2160, 24);
  if (state.range(0)) {
    Decode(state, file, IMGOPT_TRUE_COLOR | IMGOPT_FIT, 320, 240);
  } else {
    Decode(state, file, IMGOPT_TRUE_COLOR);
  }
  state.SetLabel(state.range(0) ? "fit 320x240" : "full");
}
BENCHMARK(BM_Decode4K)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
