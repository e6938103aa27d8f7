// Image::LoadFile of a 3840 x 2160 PNG from a file and from a loopback HTTP
// server (tests/support/http_test_server.py), with and without a length;
// the goal is at most 1.3 times the file's time. BM_DownloadMemory streams
// a 128 MB resource through the read-ahead stream and reports how far the
// process's resident memory rose meanwhile: bounded by the buffers, not the size.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "imaging/core/image.h"
#include "imaging/formats/img_format_registry.h"
#include "io/read_ahead_stream.h"
#include "platform/kernel/paths.h"
#include "platform/kernel/text.h"
#include "tests/support/script_server.h"

namespace {

constexpr size_t kLargeSize = 128u << 20;

// A picture with smooth areas and noise, so it compresses like a photograph.
void WritePicture(const std::string& path) {
  Image image;
  if (!image.Create(3840, 2160, 24, nullptr, 0)) std::abort();
  auto* rows = static_cast<BYTE*>(image.bits.bits);
  unsigned noise = 1;
  for (int y = 0; y < 2160; ++y) {
    for (int x = 0; x < image.stride; ++x) {
      noise = noise * 1103515245u + 12345u;
      rows[static_cast<size_t>(y) * image.stride + x] = static_cast<BYTE>(x / 7 + y / 5 + ((noise >> 16) & 15));
    }
  }
  if (image.SaveFile(z::DevicePath(path).c_str(), nullptr, 95) != IMGERR_OK) std::abort();
}

void WriteLargeFile(const std::string& path) {
  std::ofstream large(path, std::ios::binary);
  const std::string block(1u << 20, 'x');
  for (size_t at = 0; at < kLargeSize; at += block.size()) large << block;
}

// The files in a temporary folder and the server for them, gone at exit.
class Site {
 public:
  Site() {
    SetPluginFolderForTests(z::DevicePath(ZERKO_BIN_DIR).c_str());
    char pattern[] = "/tmp/zerko-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr) std::abort();
    folder = pattern;
    WritePicture(folder + "/picture.png");
    WriteLargeFile(folder + "/large.bin");
    server = std::make_unique<z::test::ScriptServer>(
        "http_test_server.py", std::vector<std::string>{"--root", folder, "--lifetime", "600"});
    if (server->port() == 0) std::abort();
  }
  ~Site() {
    server.reset();
    std::filesystem::remove_all(folder);
  }

  std::string folder;
  std::unique_ptr<z::test::ScriptServer> server;
};

const Site& TheSite() {
  static const Site site;
  return site;
}

void Load(benchmark::State& state, const std::u16string& name) {
  for (auto _ : state) {
    Image image;
    ImgLoadOptions options = DefaultLoadOptions();
    options.flags = IMGOPT_TRUE_COLOR;
    if (image.LoadFile(name.c_str(), &options) != IMGERR_OK) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(image.bits.bits);
  }
}

void BM_LoadPngFromFile(benchmark::State& state) { Load(state, z::DevicePath(TheSite().folder + "/picture.png")); }
void BM_LoadPngOverHttp(benchmark::State& state) {
  Load(state, z::WideFromUtf8(TheSite().server->Url("/file/picture.png")));
}
void BM_LoadPngOverHttpChunked(benchmark::State& state) {
  Load(state, z::WideFromUtf8(TheSite().server->Url("/chunked/picture.png")));
}

// The process's resident memory now.
long ResidentKilobytes() {
  long pages = 0, resident = 0;
  std::ifstream("/proc/self/statm") >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

void BM_DownloadMemory(benchmark::State& state) {
  const std::u16string url = z::WideFromUtf8(TheSite().server->Url("/file/large.bin"));
  const long before = ResidentKilobytes();
  long peak = before;
  size_t total = 0;
  for (auto _ : state) {
    ImgStream* stream = nullptr;
    if (OpenReadStream(&stream, url.c_str(), 32768, 0) != 0) {
      state.SkipWithError("open failed");
      break;
    }
    char piece[4096];
    while (INT n = stream->Read(piece, sizeof piece)) {
      total += static_cast<size_t>(n);
      if (total % (1u << 20) < sizeof piece) peak = std::max(peak, ResidentKilobytes());
    }
    stream->Destroy();
  }
  if (total != kLargeSize * state.iterations()) state.SkipWithError("short download");
  state.SetBytesProcessed(static_cast<int64_t>(total));
  state.counters["peak_growth_kB"] = static_cast<double>(peak - before);
}

}  // namespace

BENCHMARK(BM_DownloadMemory)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadPngFromFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadPngOverHttp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadPngOverHttpChunked)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
