#include "companions/plugins/png/png_deflate.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "companions/plugins/common/worker_threads.h"
#include "companions/plugins/png/deflate_tail.h"
#include "companions/plugins/png/png_filters.h"
#include "imaging/core/base/mem_alloc.h"
#include "imaging/core/base/mem_block.h"

namespace {

// Below this much filtered data a band is not worth a thread.
constexpr std::size_t kLeastBandBytes = std::size_t{256} * 1024;
constexpr int kMostBands = 64;
// Several bands per thread keep every thread busy to the end.
constexpr std::size_t kBandsPerThread = 4;
// The bytes a sync flush may add: a byte for the block header, LEN, NLEN.
constexpr std::size_t kSyncFlushBytes = 5;
constexpr std::uint32_t kAdlerBase = 65521;

struct Band {
  const PngRows* rows;
  int firstRow;
  int endRow;
  int level;
  bool last;
  BYTE* filtered;  // this band's part of the filtered data
  std::size_t filteredSize;
  BYTE* packed = nullptr;  // raw deflate, from the MemAlloc
  std::size_t packedSize = 0;
  std::uint32_t adler = 1;
  bool ok = false;
};

bool FilterBand(const Band& band) {
  const std::size_t bytes = band.rows->RowBytes();
  MemBlock work(bytes * 2 + RowFilter::ScratchBytes(bytes));
  if (!work.get()) return false;
  BYTE* current = work.get();
  BYTE* previous = current + bytes;
  const RowFilter filter(bytes, band.rows->FilterUnit(), !band.rows->Palette(), previous + bytes);
  if (band.firstRow > 0) band.rows->Row(band.firstRow - 1, previous);
  BYTE* out = band.filtered;
  for (int y = band.firstRow; y < band.endRow; ++y, out += bytes + 1) {
    band.rows->Row(y, current);
    filter.Filter(current, y > 0 ? previous : nullptr, out);
    std::swap(current, previous);
  }
  return true;
}

// A band that others follow must not end the stream: its last block loses
// the final flag, and an empty stored block brings it to a byte boundary.
bool ContinueStream(Band* band) {
  DeflateTail tail;
  if (!FindDeflateTail(band->packed, band->packedSize, &tail)) return false;
  band->packed[tail.finalHeaderBit / 8] &= static_cast<BYTE>(~(1u << (tail.finalHeaderBit % 8)));
  std::size_t size = (tail.endBit + 7) / 8;
  const int used = static_cast<int>(tail.endBit % 8);
  if (used) band->packed[size - 1] &= static_cast<BYTE>((1u << used) - 1);
  // The stored block's three header bits fit in the last byte's free bits,
  // or go into a byte of their own.
  if (used == 0 || used > 5) band->packed[size++] = 0;
  const BYTE empty[4] = {0x00, 0x00, 0xFF, 0xFF};
  std::memcpy(band->packed + size, empty, sizeof empty);
  band->packedSize = size + sizeof empty;
  return true;
}

void CompressBand(Band* band) {
  if (!FilterBand(*band)) return;
  band->adler = libdeflate_adler32(1, band->filtered, band->filteredSize);
  libdeflate_compressor* compressor = libdeflate_alloc_compressor(band->level);
  if (!compressor) return;
  const std::size_t bound = libdeflate_deflate_compress_bound(compressor, band->filteredSize) + kSyncFlushBytes;
  band->packed = static_cast<BYTE*>(GetMemAlloc()->Alloc(bound));
  if (band->packed) {
    band->packedSize = libdeflate_deflate_compress(compressor, band->filtered, band->filteredSize, band->packed, bound);
    band->ok = band->packedSize > 0 && (band->last || ContinueStream(band));
  }
  libdeflate_free_compressor(compressor);
}

void CompressTask(void* bands, int index) { CompressBand(&static_cast<Band*>(bands)[index]); }

int BandCount(const PngRows& rows, std::size_t filteredSize, int threads) {
  if (threads == 1) return 1;
  const std::size_t worth = std::max<std::size_t>(1, filteredSize / kLeastBandBytes);
  return static_cast<int>(std::min<std::size_t>({static_cast<std::size_t>(threads) * kBandsPerThread, worth,
                                                 static_cast<std::size_t>(rows.Height()), kMostBands}));
}

bool Join(Band* bands, int count, ZlibData* out) {
  std::size_t total = 2 + 4;
  for (int i = 0; i < count; ++i) {
    if (!bands[i].ok) return false;
    total += bands[i].packedSize;
  }
  BYTE* bytes = static_cast<BYTE*>(GetMemAlloc()->Alloc(total));
  if (!bytes) return false;
  // Deflate with a 32 KiB window, default compression, no dictionary.
  bytes[0] = 0x78;
  bytes[1] = 0x9C;
  std::size_t at = 2;
  std::uint32_t adler = 1;
  for (int i = 0; i < count; ++i) {
    std::memcpy(bytes + at, bands[i].packed, bands[i].packedSize);
    at += bands[i].packedSize;
    adler = Adler32Combine(adler, bands[i].adler, bands[i].filteredSize);
  }
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<BYTE>(adler >> (24 - 8 * i));
  *out = ZlibData{bytes, total};
  return true;
}

}  // namespace

std::uint32_t Adler32Combine(std::uint32_t first, std::uint32_t second, std::size_t secondLength) {
  // With s1 = 1 + sum of bytes and s2 = sum of the running s1, joining adds
  // the second piece's sums, minus its own start of 1, and shifts every
  // running s1 of the second piece by the first piece's s1 - 1.
  const std::uint64_t n = secondLength % kAdlerBase;
  const std::uint64_t a1 = first & 0xFFFF, b1 = first >> 16;
  const std::uint64_t a2 = second & 0xFFFF, b2 = second >> 16;
  const std::uint64_t a = (a1 + a2 + kAdlerBase - 1) % kAdlerBase;
  const std::uint64_t b = (b1 + b2 + n * (a1 + kAdlerBase - 1)) % kAdlerBase;
  return static_cast<std::uint32_t>(b << 16 | a);
}

bool CompressPngRows(const PngRows& rows, int threads, int level, ZlibData* out) {
  const std::size_t lineBytes = rows.RowBytes() + 1;
  const std::size_t filteredSize = lineBytes * static_cast<std::size_t>(rows.Height());
  MemBlock filtered(filteredSize);
  if (!filtered.get()) return false;

  threads = WorkerThreads(threads);
  const int count = BandCount(rows, filteredSize, threads);
  Band bands[kMostBands];
  const int perBand = (rows.Height() + count - 1) / count;
  int used = 0;
  for (int first = 0; first < rows.Height(); first += perBand, ++used) {
    const int end = std::min(rows.Height(), first + perBand);
    bands[used] = Band{&rows, first, end, level, end == rows.Height(), filtered.get() + lineBytes * first,
                       lineBytes * static_cast<std::size_t>(end - first)};
  }
  RunTasks(used, threads, CompressTask, bands);
  const bool ok = Join(bands, used, out);
  for (int i = 0; i < used; ++i) GetMemAlloc()->Free(bands[i].packed);
  return ok;
}
