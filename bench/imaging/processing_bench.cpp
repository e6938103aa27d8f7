// The processing objects on a synthetic 4K photo and its 1080p half: box and
// point scaling to 5-6-5, the octree palette, error diffusion, palette
// mapping and the renderer. With ZERKO_BENCH_DIR set, the pictures and our
// 256-colour result are written there as BMP files first, for
// compare_processing.py to time the peers on the same pixels.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "imaging/core/image.h"
#include "imaging/processing/img_color_adjust.h"
#include "imaging/processing/img_color_reducer.h"
#include "imaging/processing/img_octree.h"
#include "imaging/processing/img_renderer.h"
#include "imaging/processing/img_scaler.h"
#include "platform/kernel/paths.h"

namespace {

// Smooth shapes, edges and a little grain, like a photo in what the
// quantizers and scalers see.
void PaintPhoto(Image& image) {
  // The size comes from the picture's own header, so the same painter works for any 24-bit
  // picture; the three-byte steps below rely on that depth.
  const int w = image.bits.header->biWidth;
  const int h = image.bits.header->biHeight;
  // A fixed seed gives the same pixels on every run, so timings and the saved files can be
  // compared. The unsigned arithmetic wraps, which the generator relies on.
  unsigned seed = 12345;
  for (int y = 0; y < h; ++y) {
    BYTE* row = static_cast<BYTE*>(image.bits.bits) + static_cast<std::size_t>(y) * image.stride;
    for (int x = 0; x < w; ++x) {
      seed = seed * 1103515245 + 12345;
      // The grain runs from -4 to 4. It comes from the upper bits because the low bits of such a
      // generator repeat after very short periods.
      const int grain = static_cast<int>((seed >> 16) % 9) - 4;
      const double u = static_cast<double>(x) / w, v = static_cast<double>(y) / h;
      const double sky = 0.5 + 0.5 * std::sin(6.0 * u + 2.0 * v);
      // The hard 0 or 1 here and in the disc makes the sharp edges, while the sine of the sky
      // makes the smooth gradients.
      const double hill = v < 0.4 + 0.1 * std::sin(9.0 * u) ? 1.0 : 0.0;
      const double disc = std::hypot(u - 0.7, v - 0.6) < 0.15 ? 1.0 : 0.0;
      // The sum can leave the byte range: full sky inside the disc gives 40 + 150 + 120 = 310
      // before grain. Without the clamp below, the cast would wrap that to a dark 54.
      const int r = static_cast<int>(40 + 150 * sky * (1 - hill) + 60 * hill + 120 * disc) + grain;
      const int g = static_cast<int>(70 + 100 * sky * (1 - hill) + 110 * hill * (0.6 + 0.4 * u) + 40 * disc) + grain;
      const int b = static_cast<int>(120 + 120 * (1 - v) * (1 - hill) + 30 * hill + 10 * disc) + grain;
      // Pixels are stored blue, green, red.
      row[3 * x] = static_cast<BYTE>(std::clamp(b, 0, 255));
      row[3 * x + 1] = static_cast<BYTE>(std::clamp(g, 0, 255));
      row[3 * x + 2] = static_cast<BYTE>(std::clamp(r, 0, 255));
    }
  }
}

// Painted on the first call and then shared by all callers, so nobody may change it. The picture
// is never deleted, which keeps it valid until the process ends.
Image& Photo4K() {
  static Image* photo = [] {
    auto* image = new Image;
    if (!image->Create(3840, 2160, 24, nullptr, 0)) std::abort();
    PaintPhoto(*image);
    return image;
  }();
  return *photo;
}

Image& Photo1080() {
  static Image* photo = [] {
    auto* image = new Image;
    // Zoom 0.5 turns 3840 x 2160 into 1920 x 1080, the size the reducer benchmarks give their
    // output pictures. A nonzero result means failure here, the reverse of Create.
    if (Photo4K().ScaleCopy(image, 0.5, 0, nullptr, nullptr, IMGSCALE_SMOOTH | IMGSCALE_TRUE_COLOR)) std::abort();
    return image;
  }();
  return *photo;
}

ImgColorAdjust& Identity() {
  static ImgColorAdjust* tables = new ImgColorAdjust(ImgAdjustParams{});
  return *tables;
}

// Describes the whole picture with no offset. The values are positional, so their order must
// follow the fields of ImgScaleRegion.
ImgScaleRegion SourceRegion(const Image& image) {
  const int w = image.bits.header->biWidth, h = image.bits.header->biHeight;
  return {w, h, image.bits.header->biBitCount, image.bytesPerPixel, image.stride, 0, 0, w, h, 0};
}

void Scale(benchmark::State& state, bool box, int width, int height, double zoom) {
  Image& photo = Photo4K();
  Image out;
  if (!out.Create(width, height, 16, nullptr, 0)) std::abort();
  ImgScaler* made = nullptr;
  ImgColorAdjust& t = Identity();
  if (box) ImgCreateBoxScaler(&made, t.Red(), t.Green(), t.Blue());
  else ImgCreatePointScaler(&made, t.Red(), t.Green(), t.Blue());
  ImgScalerHandle scaler(made);
  ImgScaleRegion source = SourceRegion(photo);
  // The source area is worked back from the output size, and rounding can overshoot the photo. For
  // 1000 x 563 at 1000/3840 the rows come to 563 * 3.84 = 2161.9, rounded to 2162 and cut to 2160.
  source.columns = std::min(3840, static_cast<int>(std::lround(width / zoom)));
  source.rows = std::min(2160, static_cast<int>(std::lround(height / zoom)));
  const ImgScaleRegion destination{width, height, 16, 2, out.stride, 0, 0, width, height, 0};
  const void* pixels = photo.bits.bits;
  for (auto _ : state) {
    // Prepare is inside the loop, so its setup counts towards each pass; the reducer benchmarks
    // prepare once and time Run alone.
    if (!scaler->Prepare(source, destination, zoom, nullptr) || !scaler->Run(out.bits.bits, &pixels)) std::abort();
    benchmark::DoNotOptimize(out.bits.bits);
  }
}

void BM_BoxScale4KTo960x540(benchmark::State& state) { Scale(state, true, 960, 540, 0.25); }
void BM_PointScale4KTo960x540(benchmark::State& state) { Scale(state, false, 960, 540, 0.25); }
// Each output pixel covers 3.84 source pixels a side, so box edges fall inside pixels, unlike the
// exact 4 of the 960 x 540 case.
void BM_BoxScale4KTo1000x563(benchmark::State& state) { Scale(state, true, 1000, 563, 1000.0 / 3840); }
// The area the renderer below draws: a fit of the turned 4K picture into 1080p.
void BM_BoxScale4KTo1080Fit(benchmark::State& state) { Scale(state, true, 1080, 608, 1080.0 / 3840); }

void BM_OctreePalette1080p(benchmark::State& state) {
  for (auto _ : state) {
    RGBQUAD* table = ImgCreatePalette(Photo1080().bits, 256);
    if (table == nullptr) std::abort();
    // The caller owns the table and must return it to this allocator on every pass, so the timing
    // includes the release.
    GetMemAlloc()->Free(table);
  }
}

void BM_Diffuse4096_1080p(benchmark::State& state) {
  Image& photo = Photo1080();
  Image out;
  // The output stays 24-bit because an 8-bit index cannot address 4096 colours.
  if (!out.Create(1920, 1080, 24, nullptr, 0)) std::abort();
  ImgColorReducerHandle diffuser;
  ImgCreateColorReducer(IMG_REDUCER_ERROR_DIFFUSION, diffuser.Out());
  if (!diffuser->Prepare(photo.bits, out.bits, 4096)) std::abort();
  for (auto _ : state) {
    if (!diffuser->Run()) std::abort();
  }
}

void BM_PaletteMap1080p(benchmark::State& state) {
  Image& photo = Photo1080();
  RGBQUAD* table = ImgCreatePalette(photo.bits, 256);
  Image out;
  // The palette is built before the loop, so only the mapping is timed. The table is tested first
  // because Create reads from it.
  if (!table || !out.Create(1920, 1080, 8, reinterpret_cast<const DWORD*>(table), 256)) std::abort();
  GetMemAlloc()->Free(table);
  ImgColorReducerHandle mapper;
  ImgCreateColorReducer(IMG_REDUCER_PALETTE_MAPPING, mapper.Out());
  if (!mapper->Prepare(photo.bits, out.bits, 256)) std::abort();
  for (auto _ : state) {
    if (!mapper->Run()) std::abort();
  }
}

void BM_Render4KInto1080pFit90(benchmark::State& state) {
  ImgRenderer renderer;
  if (!renderer.CreateSurface(nullptr, 1920, 1080)) std::abort();
  for (auto _ : state) {
    // Turned by 90 degrees the photo is 2160 x 3840, so the height limits the fit: 1080 / 3840 =
    // 0.28125, giving about 608 x 1080. That is the area BM_BoxScale4KTo1080Fit scales, with its
    // sides swapped.
    renderer.Draw(Photo4K().bits, IMGVIEW_ZOOM_FIT, 90, nullptr, 0, nullptr, IMGVIEW_SMOOTH);
  }
}

BENCHMARK(BM_BoxScale4KTo960x540)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PointScale4KTo960x540)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoxScale4KTo1000x563)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoxScale4KTo1080Fit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OctreePalette1080p)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Diffuse4096_1080p)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaletteMap1080p)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Render4KInto1080pFit90)->Unit(benchmark::kMillisecond);

void Save(Image& image, const std::string& path) {
  if (image.SaveFile(z::DevicePath(path).c_str(), nullptr, 95)) std::abort();
}

// The pictures, and our 256-colour reduction of the 1080p one, for the peers.
void WritePictures(const std::string& folder) {
  Save(Photo4K(), folder + "/photo4k.bmp");
  Save(Photo1080(), folder + "/photo1080.bmp");
  Image reduced;
  // Zoom 1.0 makes a separate copy, since ReduceColours works in place and would otherwise alter
  // the photo the benchmarks share.
  if (Photo1080().ScaleCopy(&reduced, 1.0, 0, nullptr, nullptr, IMGSCALE_TRUE_COLOR)) std::abort();
  if (reduced.ReduceColours(256)) std::abort();
  Save(reduced, folder + "/ours256.bmp");
}

}  // namespace

int main(int argc, char** argv) {
  Photo1080();  // made before any timing
  // The files are written before the benchmark options are read, so they appear whichever
  // benchmarks the filter selects.
  if (const char* folder = std::getenv("ZERKO_BENCH_DIR")) WritePictures(folder);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
