// Decoding every frame of an animated GIF and every page of a TIFF (files
// named by ZERKO_BENCH_GIF and ZERKO_BENCH_TIFF), and saving the 1920 x 1080
// benchmark screenshot as lossless WebP beside our PNG (counter: bytes; the
// screenshot is also written to ZERKO_BENCH_SHOT as PPM for cwebp).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/companions/plugins/bench_images.h"
#include "companions/plugins/gif/gif_codec.h"
#include "companions/plugins/png/png_codec.h"
#include "companions/plugins/tiff/tiff_codec.h"
#include "companions/plugins/webp/webp_codec.h"
#include "io/mem_stream.h"

namespace {

// An unset variable and a file that cannot be opened both give an empty vector, so callers need a
// single test for either case.
std::vector<BYTE> ReadFileNamedBy(const char* variable) {
  const char* path = std::getenv(variable);
  if (!path) return {};
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every frame of the file through one codec, as a viewer steps through them.
template <typename Codec>
void DecodeEveryFrame(benchmark::State& state, const char* variable) {
  std::vector<BYTE> file = ReadFileNamedBy(variable);
  if (file.empty()) {
    state.SkipWithError("no file");
    return;
  }
  int frames = 0;
  for (auto _ : state) {
    // A new codec for every pass, so nothing kept from the previous pass can shorten this one.
    Codec codec;
    ImgStream* s = nullptr;
    if (OpenMemStream(&s, file.data(), static_cast<INT>(file.size())) != 0) std::abort();
    ImgLoadOptions options = DefaultLoadOptions();
    options.flags = IMGOPT_TRUE_COLOR;
    ImgBits bits;
    bits.Reset();
    if (codec.Load(s, &bits, &options) != IMGERR_OK) std::abort();
    frames = bits.frameCount;
    // Load stands for frame 0, so a file of 5 frames gets LoadFrame for 1 to 4. All frames go
    // through the same bits, which are released once after the last.
    for (int n = 1; n < frames; ++n) {
      // The previous load left the stream wherever it stopped reading; each LoadFrame is handed
      // the file from its first byte.
      s->Seek(0, kSeekBegin);
      if (codec.LoadFrame(s, &bits, &options, n) != IMGERR_OK) std::abort();
    }
    bits.ReleasePixels();
    s->Destroy();
  }
  state.counters["frames"] = frames;
}

void BM_GifEveryFrame(benchmark::State& state) { DecodeEveryFrame<GifCodec>(state, "ZERKO_BENCH_GIF"); }
void BM_TiffEveryPage(benchmark::State& state) { DecodeEveryFrame<TiffCodec>(state, "ZERKO_BENCH_TIFF"); }

void WriteShot(const BenchImage& image) {
  const char* path = std::getenv("ZERKO_BENCH_SHOT");
  if (!path) return;
  std::FILE* f = std::fopen(path, "wb");
  if (!f) return;
  std::fprintf(f, "P6\n%d %d\n255\n", image.width, image.height);
  // PPM rows have no padding, so one tight row of width * 3 bytes is built and reused instead of
  // writing the DIB's aligned rows.
  std::vector<BYTE> rgb(static_cast<std::size_t>(image.width) * 3);
  for (int y = 0; y < image.height; ++y) {
    const BYTE* row = image.Row(y);
    for (int x = 0; x < image.width; ++x) {
      // The DIB stores blue, green, red and PPM wants red, green, blue, so the outer two bytes
      // change places.
      rgb[3 * x] = row[3 * x + 2], rgb[3 * x + 1] = row[3 * x + 1], rgb[3 * x + 2] = row[3 * x];
    }
    std::fwrite(rgb.data(), 1, rgb.size(), f);
  }
  std::fclose(f);
}

template <typename Codec>
void SaveShot(benchmark::State& state, int quality) {
  const BenchImage& image = GetBenchImage(Picture::Screenshot, 1920, 1080);
  // 64 MiB, allocated once per codec type and kept, so the timed loop does not pay for it. An
  // uncompressed 1920 x 1080 picture is 6,220,800 bytes.
  static std::vector<BYTE> block(std::size_t{64} << 20);
  std::size_t size = 0;
  for (auto _ : state) {
    Codec codec;
    ImgStream* s = nullptr;
    if (OpenMemStream(&s, block.data(), static_cast<INT>(block.size())) != 0) std::abort();
    // Save takes a writable ImgBits, while the cached picture is const and shared; the copy still
    // points at the same pixels.
    ImgBits bits = image.bits;
    if (codec.Save(s, &bits, nullptr, quality) != IMGERR_OK) std::abort();
    // The position after saving is the number of bytes written, and must be read before the stream
    // is destroyed.
    size = static_cast<std::size_t>(s->Tell());
    s->Destroy();
  }
  state.counters["bytes"] = static_cast<double>(size);
}

void BM_WebpLosslessShot(benchmark::State& state) {
  // Written outside the timed loop, so the PPM does not count towards the WebP time.
  WriteShot(GetBenchImage(Picture::Screenshot, 1920, 1080));
  SaveShot<WebpCodec>(state, kWebpLosslessQuality);
}
void BM_PngShot(benchmark::State& state) { SaveShot<PngCodec>(state, 90); }

}  // namespace

BENCHMARK(BM_GifEveryFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TiffEveryPage)->Unit(benchmark::kMillisecond);
// Process CPU time also counts the work of threads the encoder may start, which the main thread's
// own clock would miss.
BENCHMARK(BM_WebpLosslessShot)->Unit(benchmark::kMillisecond)->Iterations(3)->MeasureProcessCPUTime();
BENCHMARK(BM_PngShot)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
