// The codec plug-ins side by side with the libraries alone, on pictures
// 0 screen1080, 1 photo1080 (noisy), 2 screen2160, 3 photo2160 (JPEG only)
// and 4 camera2160 (PNG only):
//   PngSave/<picture>/<threads>  against  LibpngDefault/<picture>
//   JpegSave95/<picture>/<threads>/<huffman>  against  Libjpeg95/<picture>
//     (huffman 1: tables made for the picture, in one piece)
//   JpegLoad4K/fit:0              against  JpegLoad4K/fit:1 (320 x 240)
// Counters: bytes written, and for PNG the size relative to libpng's file.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "bench/companions/plugins/bench_images.h"
#include "bench/companions/plugins/peer_encoders.h"
#include "companions/plugins/jpeg/jpeg_codec.h"
#include "companions/plugins/jpeg/jpeg_encoder_settings.h"
#include "companions/plugins/png/png_codec.h"
#include "companions/plugins/png/png_encoder_settings.h"
#include "io/mem_stream.h"

namespace {

// The numbers are the "picture" argument of the benchmarks. The default case is meant for 4 but
// takes any other number too, whereas PictureName indexes its table unchecked and needs 0 to 4.
const BenchImage& Pictured(int which) {
  switch (which) {
    case 0: return GetBenchImage(Picture::Screenshot, 1920, 1080);
    case 1: return GetBenchImage(Picture::Photo, 1920, 1080);
    case 2:
      return GetBenchImage(Picture::Screenshot, 3840, 2160);
    case 3:
      return GetBenchImage(Picture::Photo, 3840, 2160);
    default:
      return GetBenchImage(Picture::CameraPhoto, 3840, 2160);
  }
}

const char* PictureName(int which) {
  constexpr const char* kNames[] = {"screen1080", "photo1080", "screen2160", "photo2160", "camera2160"};
  return kNames[which];
}

// Saves through a codec into a memory block; the size written.
std::size_t SaveWith(ImgLoader& codec, const BenchImage& image, int quality) {
  // 128 MiB shared by all saves, allocated on the first call and overwritten by each one. The
  // largest picture here is 24,883,200 bytes of raw pixels, and the size still fits the INT that
  // the stream takes.
  static std::vector<BYTE> block(std::size_t{128} << 20);
  ImgStream* s = nullptr;
  if (OpenMemStream(&s, block.data(), static_cast<INT>(block.size())) != 0) std::abort();
  // A copy, since Save wants a writable ImgBits and the cached picture is const.
  ImgBits bits = image.bits;
  if (codec.Save(s, &bits, nullptr, quality) != IMGERR_OK) std::abort();
  const std::size_t size = static_cast<std::size_t>(s->Tell());
  s->Destroy();
  return size;
}

void PngSave(benchmark::State& state) {
  const BenchImage& image = Pictured(static_cast<int>(state.range(0)));
  // The thread count is set outside the codec object, so it would outlast this run; it is put back
  // to 0 after the loop.
  SetPngEncoderThreads(static_cast<int>(state.range(1)));
  PngCodec codec;
  std::size_t size = 0;
  for (auto _ : state) size = SaveWith(codec, image, 0);
  SetPngEncoderThreads(0);
  state.counters["bytes"] = static_cast<double>(size);
  // The libpng file is made here, after the timed loop, only for its size. A value below 1 means
  // our file is the smaller one.
  state.counters["vs_libpng_size"] = static_cast<double>(size) / static_cast<double>(LibpngDefaultSave(image).size());
  state.SetLabel(PictureName(static_cast<int>(state.range(0))));
}

void LibpngDefault(benchmark::State& state) {
  const BenchImage& image = Pictured(static_cast<int>(state.range(0)));
  std::size_t size = 0;
  // The time includes growing the output vector from empty, as LibpngDefaultSave returns a new one
  // on each call.
  for (auto _ : state) size = LibpngDefaultSave(image).size();
  state.counters["bytes"] = static_cast<double>(size);
  state.SetLabel(PictureName(static_cast<int>(state.range(0))));
}

void JpegSave95(benchmark::State& state) {
  const BenchImage& image = Pictured(static_cast<int>(state.range(0)));
  SetJpegEncoderThreads(static_cast<int>(state.range(1)));
  // Like the thread count, this setting lives outside the codec, so both are put back after the
  // loop for the next run.
  SetJpegOptimizedHuffman(state.range(2) != 0);
  JpegCodec codec;
  std::size_t size = 0;
  for (auto _ : state) size = SaveWith(codec, image, 95);
  SetJpegEncoderThreads(0);
  SetJpegOptimizedHuffman(false);
  state.counters["bytes"] = static_cast<double>(size);
  // Both files use quality 95, at which LibjpegSave keeps full colour resolution, so the sizes
  // compare like with like.
  state.counters["vs_libjpeg_size"] = static_cast<double>(size) / static_cast<double>(LibjpegSave(image, 95).size());
  state.SetLabel(PictureName(static_cast<int>(state.range(0))));
}

void Libjpeg95(benchmark::State& state) {
  const BenchImage& image = Pictured(static_cast<int>(state.range(0)));
  std::size_t size = 0;
  for (auto _ : state) size = LibjpegSave(image, 95).size();
  state.counters["bytes"] = static_cast<double>(size);
  state.SetLabel(PictureName(static_cast<int>(state.range(0))));
}

// A 3840 x 2160 photo (noisy, or as a camera leaves it) saved as a camera
// saves it (quality 85, 4:2:0), loaded whole or fitted.
void JpegLoad4K(benchmark::State& state) {
  const bool camera = state.range(1) != 0;
  // Encoded once, before timing. Quality 85 is below the 90 at which LibjpegSave switches to
  // 4:4:4, so the file is 4:2:0.
  const std::vector<BYTE> file =
      LibjpegSave(GetBenchImage(camera ? Picture::CameraPhoto : Picture::Photo, 3840, 2160), 85);
  const bool fit = state.range(0) != 0;
  ImgLoadOptions options = DefaultLoadOptions();
  // The box of 320 x 240 is filled in for both cases; the flag alone tells a fitted load from a
  // full one.
  options.flags = IMGOPT_TRUE_COLOR | (fit ? IMGOPT_FIT : 0);
  options.width = 320;
  options.height = 240;
  // The stream takes writable memory, and file is const.
  std::vector<BYTE> copy = file;
  for (auto _ : state) {
    JpegCodec codec;
    ImgStream* s = nullptr;
    if (OpenMemStream(&s, copy.data(), static_cast<INT>(copy.size())) != 0) std::abort();
    ImgBits bits;
    bits.Reset();
    if (codec.Load(s, &bits, &options) != IMGERR_OK) std::abort();
    // Keeps the compiler from treating the decoded picture as unused.
    benchmark::DoNotOptimize(bits.bits);
    bits.ReleasePixels();
    s->Destroy();
  }
  state.counters["file_bytes"] = static_cast<double>(file.size());
  state.SetLabel(std::string(camera ? "camera " : "noisy ") + (fit ? "Fit320x240" : "Full"));
}

}  // namespace

// 4 pictures by 3 thread counts, 12 runs. Wall time is used because the main thread's CPU time
// would leave out the work of the other threads.
BENCHMARK(PngSave)
    ->ArgsProduct({{0, 1, 2, 4}, {1, 4, 16}})
    ->ArgNames({"picture", "threads"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(LibpngDefault)->Arg(0)->Arg(1)->Arg(2)->Arg(4)->ArgName("picture")->Unit(benchmark::kMillisecond);
// The two products add up to 16 runs: 12 with the standard tables at 1, 4 and 16 threads, and 4
// with tables made for the picture, on one thread only, since that mode works in one piece.
BENCHMARK(JpegSave95)
    ->ArgsProduct({{0, 1, 2, 3}, {1, 4, 16}, {0}})
    ->ArgsProduct({{0, 1, 2, 3}, {1}, {1}})
    ->ArgNames({"picture", "threads", "huffman"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// DenseRange includes both ends, so this covers the same pictures 0 to 3 as JpegSave95.
BENCHMARK(Libjpeg95)->DenseRange(0, 3)->ArgName("picture")->Unit(benchmark::kMillisecond);
// The order of the lists and names must match the function: range(0) is fit, range(1) is camera.
BENCHMARK(JpegLoad4K)->ArgsProduct({{0, 1}, {0, 1}})->ArgNames({"fit", "camera"})->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
