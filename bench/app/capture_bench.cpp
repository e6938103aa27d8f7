// The capture path from the press of "Now" to the file on disk, without the
// fixed waits: the screen copied into a 24-bit image, the name proposed, the
// settings stored and the picture written (auto-save). Run on a display
// (bench/app/compare-with-scrot starts one and times scrot and maim beside it).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "app/capture.h"
#include "app/capture_dialog.h"
#include "app/capture_name.h"
#include "app/capture_settings.h"
#include "app/save_capture.h"
#include "imaging/core/image.h"
#include "platform/kernel/kernel.h"
#include "shell/regkey.h"

namespace {

void PressNowToFile(benchmark::State& state) {
  const char* folder = std::getenv("ZERKO_BENCH_FOLDER");
  const char* format = std::getenv("ZERKO_BENCH_FORMAT");
  if (!folder) {
    state.SkipWithError("ZERKO_BENCH_FOLDER names no folder");
    return;
  }
  {
    RegKey settings(kCaptureSettingsKey, HKEY_LOCAL_MACHINE);
    settings.Open(nullptr, true);
    settings.SetString(kLastFolderValue, z::DevicePath(folder).c_str());
    settings.SetString(kLastFormatValue, format ? z::WideFromUtf8(format).c_str() : u"png");
  }
  AutoSaveFlag = 1;
  std::uintmax_t size = 0;
  for (auto _ : state) {
    Image image;
    if (!CaptureScreen(&image)) {
      state.SkipWithError("no screen to copy");
      return;
    }
    WCHAR path[MAX_PATH];
    DWORD quality = kDefaultLastQuality;
    MakeCaptureFileName(path, &quality);
    if (!SaveCapture(path, &image, nullptr, nullptr, quality)) {
      state.SkipWithError("the picture was not saved");
      return;
    }
    state.PauseTiming();
    const std::string host = z::HostPath(path);
    size = std::filesystem::file_size(host);
    std::filesystem::remove(host);
    state.ResumeTiming();
  }
  state.counters["bytes"] = static_cast<double>(size);
}
BENCHMARK(PressNowToFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
