// Saving and loading a full-HD 24-bit BMP through memory streams, against
// memcpy of the same bytes; reduced decoding of a 4K BMP against the full
// decode. With ZERKO_BENCH_BMP set, the full-HD file is also written there
// (compare_with_pillow.py times Pillow on it).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

#include "imaging/core/image.h"
#include "io/mem_stream.h"
#include "platform/kernel/memory.h"

namespace {

// A picture with some variety, so nothing is all zero pages.
void Paint(Image& image) {
  auto* rows = static_cast<BYTE*>(image.bits.bits);
  const int height = image.bits.header->biHeight;
  for (int y = 0; y < height; ++y) {
    BYTE* row = rows + static_cast<std::size_t>(y) * image.stride;
    for (int x = 0; x < image.stride; ++x) row[x] = static_cast<BYTE>(x * 7 + y * 3);
  }
}

// The BMP file of a painted 24-bit picture of that size.
std::vector<BYTE> BmpFile(int width, int height) {
  Image image;
  if (!image.Create(width, height, 24, nullptr, 0)) std::abort();
  Paint(image);
  HLOCAL block = image.SaveToMemory();
  if (block == nullptr) std::abort();
  auto* bytes = static_cast<BYTE*>(block);
  const std::size_t size = 54 + static_cast<std::size_t>(image.stride) * height;
  std::vector<BYTE> file(bytes, bytes + size);
  LocalFree(block);
  return file;
}

const std::vector<BYTE>& FullHdFile() {
  static const std::vector<BYTE> file = [] {
    std::vector<BYTE> f = BmpFile(1920, 1080);
    if (const char* path = std::getenv("ZERKO_BENCH_BMP")) {
      std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(f.data()), f.size());
    }
    return f;
  }();
  return file;
}

void BM_Memcpy(benchmark::State& state) {
  const std::vector<BYTE>& file = FullHdFile();
  std::vector<BYTE> to(file.size());
  for (auto _ : state) {
    std::memcpy(to.data(), file.data(), file.size());
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * file.size());
}
BENCHMARK(BM_Memcpy);

void BM_SaveStream(benchmark::State& state) {
  Image image;
  image.Create(1920, 1080, 24, nullptr, 0);
  Paint(image);
  const std::size_t size = FullHdFile().size();
  std::vector<BYTE> to(size);
  MemStream stream(to.data(), static_cast<INT>(size));
  for (auto _ : state) {
    stream.Seek(0, kSeekBegin);
    if (image.SaveStream(&stream, u"bmp", nullptr, 95) != IMGERR_OK) state.SkipWithError("save failed");
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * size);
}
BENCHMARK(BM_SaveStream);

void BM_LoadStream(benchmark::State& state) {
  std::vector<BYTE> file = FullHdFile();
  MemStream stream(file.data(), static_cast<INT>(file.size()));
  Image image;
  for (auto _ : state) {
    stream.Seek(0, kSeekBegin);
    ImgLoadOptions options = DefaultLoadOptions();
    options.flags = IMGOPT_TRUE_COLOR;
    if (image.LoadStream(&stream, u"bmp", &options) != IMGERR_OK) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(image.bits.bits);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * file.size());
}
BENCHMARK(BM_LoadStream);

// 3840 x 2160 decoded whole (arg 0) or fitted to 320 x 240 (arg 1).
void BM_Decode4K(benchmark::State& state) {
  static std::vector<BYTE> file = BmpFile(3840, 2160);
  MemStream stream(file.data(), static_cast<INT>(file.size()));
  Image image;
  for (auto _ : state) {
    stream.Seek(0, kSeekBegin);
    ImgLoadOptions options = DefaultLoadOptions();
    options.flags = IMGOPT_TRUE_COLOR;
    if (state.range(0)) {
      options.flags |= IMGOPT_FIT;
      options.width = 320;
      options.height = 240;
    }
    if (image.LoadStream(&stream, u"bmp", &options) != IMGERR_OK) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(image.bits.bits);
  }
  state.SetLabel(state.range(0) ? "fit 320x240" : "full");
}
BENCHMARK(BM_Decode4K)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
