// BitBlt SRCCOPY between two 24-bit 1920 x 1080 DIBs beside memcpy of the
// same bytes; StretchBlt halving the same DIB beside Pillow's NEAREST resize.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/platform/gdi/dib.h"
#include "platform/display/driver.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080;

void Fill(z::bench::Dib24& dib) {
  auto* p = static_cast<BYTE*>(dib.bits);
  // The product is shifted and then cut to its low byte: i = 100 gives 13100 >> 3 = 1637, stored
  // as 101. The Python script below uses the same formula, and rows of 5760 bytes need no padding,
  // so both sides hold equal bytes.
  for (std::size_t i = 0; i < dib.Bytes(); ++i) p[i] = static_cast<BYTE>(i * 131 >> 3);
}

void BM_MemcpySameBytes(benchmark::State& state) {
  z::bench::Dib24 a(kWidth, kHeight), b(kWidth, kHeight);
  Fill(a);
  for (auto _ : state) {
    std::memcpy(b.bits, a.bits, a.Bytes());
    // Makes the compiler assume the copied bytes are read, so it cannot drop the copy.
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * a.Bytes()));
}
BENCHMARK(BM_MemcpySameBytes)->Unit(benchmark::kMillisecond);

void BM_BitBltSrcCopy24(benchmark::State& state) {
  z::display::ForceHeadless();
  z::bench::Dib24 a(kWidth, kHeight), b(kWidth, kHeight);
  Fill(a);
  for (auto _ : state) {
    BitBlt(b.dc, 0, 0, kWidth, kHeight, a.dc, 0, 0, SRCCOPY);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * a.Bytes()));
}
BENCHMARK(BM_BitBltSrcCopy24)->Unit(benchmark::kMillisecond);

void BM_StretchBltHalving24(benchmark::State& state) {
  z::display::ForceHeadless();
  z::bench::Dib24 a(kWidth, kHeight), b(kWidth / 2, kHeight / 2);
  Fill(a);
  // This mode drops the surplus pixels instead of blending them, the counterpart of NEAREST.
  // StretchBlt takes the mode from the destination DC, so it is set on b.
  SetStretchBltMode(b.dc, COLORONCOLOR);
  for (auto _ : state) {
    StretchBlt(b.dc, 0, 0, kWidth / 2, kHeight / 2, a.dc, 0, 0, kWidth, kHeight, SRCCOPY);
    benchmark::ClobberMemory();
  }
  // Counts source pixels, about 2.07 million a pass, so a pass of 2 ms reports roughly 1037.
  state.counters["src_MPix/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kWidth * kHeight / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_StretchBltHalving24)->Unit(benchmark::kMillisecond);

// Pillow's NEAREST resize of the same image in the same run: the median of
// 20 timed resizes, measured inside Python (start-up excluded).
void BM_PillowNearestHalving(benchmark::State& state) {
  const std::string script =
      "import time, statistics\n"
      "from PIL import Image\n"
      "im = Image.frombytes('RGB', (1920, 1080), bytes((i * 131 >> 3) & 255 for i in range(1920 * 1080 * 3)))\n"
      "t = []\n"
      "for _ in range(20):\n"
      "    s = time.perf_counter(); im.resize((960, 540), Image.NEAREST); t.append(time.perf_counter() - s)\n"
      "print(statistics.median(t))\n";
  // The shell sees the script inside double quotes, so the script itself must keep to single
  // quotes and avoid dollar signs and backquotes.
  const std::string command = "/usr/bin/python3 -c \"" + script + "\"";
  for (auto _ : state) {
    double seconds = 0;
    if (FILE* p = popen(command.c_str(), "r")) {
      // A failed start or output that is not a number leaves seconds at 0, which the test below
      // turns into a skipped benchmark.
      if (std::fscanf(p, "%lf", &seconds) != 1) seconds = 0;
      pclose(p);
    }
    if (seconds <= 0) {
      state.SkipWithError("Pillow did not run");
      return;
    }
    state.SetIterationTime(seconds);
  }
  state.counters["src_MPix/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kWidth * kHeight / 1e6, benchmark::Counter::kIsRate);
}
// Manual time reports the script's own median rather than the time to launch Python. One iteration
// is enough, as the script already repeats the resize 20 times.
BENCHMARK(BM_PillowNearestHalving)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
