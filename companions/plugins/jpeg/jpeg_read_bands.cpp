#include "companions/plugins/jpeg/jpeg_read_bands.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <new>

#include "companions/plugins/common/worker_threads.h"
#include "imaging/formats/codec/img_loader.h"
#include "io/mem_stream.h"
#include "platform/kernel/sync.h"
#include "platform/kernel/threads.h"

namespace {

// Fewer rows than this are not worth a thread of their own: 1080 rows make
// six bands, which take about 1 ms off the four that 240 would make.
constexpr int kLeastBandRows = 180;
constexpr int kMostBands = 6;
// Passing over a row costs about 0.4 of decoding it, so a band that starts
// lower takes fewer rows: band k gets 0.6^k of the first band's rows, and
// all take about as long.
constexpr double kBandShrink = 0.6;

struct Band {
  const BYTE* file;
  std::size_t size;
  const JpegOutput* output;
  const RowPlacer* placer;
  int firstRow;
  int endRow;
  const std::function<void(int)>* progress;  // the first band's only
  BandsResult result = BandsResult::Failed;
};

BandsResult DecodeBand(JpegDecoder* d, Band* band) {
  MemStream stream(const_cast<BYTE*>(band->file), static_cast<INT>(band->size));
  if (!JpegOpen(d, &stream)) return BandsResult::Failed;
  const JpegOutput& out = *band->output;
  d->info.out_color_space = out.space;
  d->info.scale_num = 1;
  d->info.scale_denom = out.scaleDenom;
  if (!JpegStart(d)) return BandsResult::Failed;
  // The rows must be the bitmap's, whatever this reading of the header made of them.
  if (d->info.output_width != out.width || d->info.output_height != out.height) return BandsResult::Failed;
  if (band->firstRow > 0 && !JpegSkipRows(d, band->firstRow)) return BandsResult::Failed;
  for (int y = band->firstRow; y < band->endRow; ++y) {
    if (CodecAbortRequested()) return BandsResult::Aborted;
    if (!JpegReadRow(d, band->placer->Row(y))) return BandsResult::Failed;
    if (band->progress) (*band->progress)(y);
  }
  // A warning is a damaged file, whose rows are left to the decode in one go.
  const bool clean = !d->source.ended && d->error.base.num_warnings == 0;
  return clean ? BandsResult::Decoded : BandsResult::Failed;
}

DWORD RunBand(LPVOID parameter) {
  auto* band = static_cast<Band*>(parameter);
  std::unique_ptr<JpegDecoder> d(new (std::nothrow) JpegDecoder);
  if (!d) return 0;
  band->result = DecodeBand(d.get(), band);
  JpegClose(d.get());
  return 0;
}

}  // namespace

int JpegBandCount(int height) {
  return std::clamp(std::min(WorkerThreads(0), height / kLeastBandRows), 1, kMostBands);
}

BandsResult DecodeJpegBands(const BYTE* file, std::size_t size, const JpegOutput& output, const RowPlacer& placer,
                            int bands, const std::function<void(int)>& progress) {
  const int height = static_cast<int>(output.height);
  Band all[kMostBands];
  HANDLE threads[kMostBands] = {};
  bands = std::clamp(bands, 1, kMostBands);
  double weights[kMostBands], total = 0;
  for (int i = 0; i < bands; ++i) total += weights[i] = i == 0 ? 1.0 : weights[i - 1] * kBandShrink;
  double above = 0;
  for (int i = 0; i < bands; ++i) {
    const int first = static_cast<int>(height * above / total);
    above += weights[i];
    const int end = i + 1 == bands ? height : static_cast<int>(height * above / total);
    all[i] = Band{file, size, &output, &placer, first, end, i == 0 ? &progress : nullptr};
  }
  // The calling thread takes the first band.
  for (int i = 1; i < bands; ++i) threads[i] = CreateThread(nullptr, 0, RunBand, &all[i], 0, nullptr);
  RunBand(&all[0]);
  for (int i = 1; i < bands; ++i) {
    if (!threads[i]) {
      RunBand(&all[i]);
      continue;
    }
    WaitForSingleObject(threads[i], INFINITE);
    CloseHandle(threads[i]);
  }
  BandsResult result = BandsResult::Decoded;
  for (int i = 0; i < bands; ++i) {
    if (all[i].result == BandsResult::Failed) return BandsResult::Failed;
    if (all[i].result == BandsResult::Aborted) result = BandsResult::Aborted;
  }
  return result;
}
