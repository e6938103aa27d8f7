// A 1920 x 1080 screen copied into a 24-bit DIB under Xvfb (GetDC(NULL)'s
// context and BitBlt SRCCOPY) beside a raw XShmGetImage of the same screen:
// the median of 20 of each, side by side in one run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "bench/platform/gdi/dib.h"
#include "platform/display/driver.h"
#include "platform/gdi/surface.h"
#include "tests/support/test_support.h"

// Xlib after the driver interface: its macros would rename the driver's enumerators.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

namespace {

constexpr int kWidth = 1920, kHeight = 1080;

bool StartServer() {
  static const bool started = !z::test::StartXvfb(kWidth, kHeight, 24).empty() && z::display::UseDriver("x11");
  return started;
}

// Both sides keep their memory between repetitions (a DIB that stays, a
// segment that stays), so the medians compare steady states.
void BM_ScreenCopyBitBlt24(benchmark::State& state) {
  if (!StartServer()) return state.SkipWithError("no Xvfb");
  static z::bench::Dib24 dib(kWidth, kHeight);
  static HDC screen = z::gdi::CreateScreenDC();
  for (auto _ : state) {
    if (!BitBlt(dib.dc, 0, 0, kWidth, kHeight, screen, 0, 0, SRCCOPY)) state.SkipWithError("BitBlt failed");
  }
}
BENCHMARK(BM_ScreenCopyBitBlt24)->Iterations(1)->Repetitions(20)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

struct RawReader {
  RawReader() {
    display = XOpenDisplay(nullptr);
    const int screen = DefaultScreen(display);
    image = XShmCreateImage(display, DefaultVisual(display, screen), DefaultDepth(display, screen), ZPixmap, nullptr,
                            &segment, kWidth, kHeight);
    segment.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(image->bytes_per_line) * kHeight, IPC_CREAT | 0600);
    segment.shmaddr = image->data = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
    shmctl(segment.shmid, IPC_RMID, nullptr);
    XShmAttach(display, &segment);
  }
  Display* display = nullptr;
  XShmSegmentInfo segment{};
  XImage* image = nullptr;
};

void BM_RawXShmGetImage(benchmark::State& state) {
  if (!StartServer()) return state.SkipWithError("no Xvfb");
  static RawReader raw;  // left to the end of the process, like the layer's own segment
  for (auto _ : state) {
    XShmGetImage(raw.display, DefaultRootWindow(raw.display), raw.image, 0, 0, AllPlanes);
  }
}
BENCHMARK(BM_RawXShmGetImage)->Iterations(1)->Repetitions(20)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// The two alternating, 20 times each, so a busy machine slows both alike;
// the counters are the medians in milliseconds and their ratio.
void BM_SideBySide(benchmark::State& state) {
  if (!StartServer()) return state.SkipWithError("no Xvfb");
  static z::bench::Dib24 dib(kWidth, kHeight);
  static HDC screen = z::gdi::CreateScreenDC();
  static RawReader raw;
  using Clock = std::chrono::steady_clock;
  std::vector<double> ours, theirs;
  for (auto _ : state) {
    for (int i = 0; i < 20; ++i) {
      const auto t0 = Clock::now();
      XShmGetImage(raw.display, DefaultRootWindow(raw.display), raw.image, 0, 0, AllPlanes);
      const auto t1 = Clock::now();
      BitBlt(dib.dc, 0, 0, kWidth, kHeight, screen, 0, 0, SRCCOPY);
      const auto t2 = Clock::now();
      theirs.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
      ours.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
    }
  }
  state.counters["raw_ms"] = Median(theirs);
  state.counters["bitblt_ms"] = Median(ours);
  state.counters["ratio"] = Median(ours) / Median(theirs);
}
BENCHMARK(BM_SideBySide)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
