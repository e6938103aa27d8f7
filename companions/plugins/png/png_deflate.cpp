#include "companions/plugins/png/png_deflate.h"

#include <emmintrin.h>
#include <libdeflate.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "companions/plugins/common/worker_threads.h"
#include "companions/plugins/png/band_sequencer.h"
#include "companions/plugins/png/deflate_tail.h"
#include "companions/plugins/png/literal_deflater.h"
#include "companions/plugins/png/png_encoder_settings.h"
#include "companions/plugins/png/png_filters.h"
#include "imaging/core/base/mem_block.h"

namespace {

// Filtered bytes per band: small enough that a band's input stays in the
// cache and the bands in flight hold little memory, large enough that the
// dictionary each band starts afresh costs screenshots little (128 KiB:
// +2.3 % against 256 KiB's +1.5 %, beside libpng).
constexpr std::size_t kBandBytes = std::size_t{256} * 1024;
// Filtered bytes at a band's start that show whether matches beat literals.
constexpr std::size_t kProbeBytes = std::size_t{32} * 1024;
// Bands in flight: one per thread and two more that may wait for their
// turn. Each slot is touched as far as its largest band wrote, so every
// slot costs a band's compressed bytes (4K photo, 15 threads: 1 MB less
// than two per thread and four more, its time the same within 1 %).
constexpr int kSlotsPerThread = 1;
constexpr int kSpareSlots = 2;
constexpr std::size_t kZlibHeaderBytes = 2;
// The bytes a sync flush may add: a byte for the block header, LEN, NLEN.
constexpr std::size_t kSyncFlushBytes = 5;
constexpr std::size_t kAdlerBytes = 4;
constexpr std::uint32_t kAdlerBase = 65521;

struct BandSpan {
  int firstRow;
  int endRow;
  bool last;
};

// One band's part of the zlib stream, in a slot that every window-th band
// reuses.
struct Piece {
  MemBlock bytes;
  std::size_t size = 0;
  std::uint32_t crc = 0;  // of the IDAT chunk carrying the piece
  std::uint32_t adler = 1;
  std::size_t filteredSize = 0;
};

// A band that others follow must not end the stream: its last block loses
// the final flag, and an empty stored block brings it to a byte boundary.
bool ContinueStream(BYTE* packed, std::size_t* packedSize) {
  DeflateTail tail;
  if (!FindDeflateTail(packed, *packedSize, &tail)) return false;
  packed[tail.finalHeaderBit / 8] &= static_cast<BYTE>(~(1u << (tail.finalHeaderBit % 8)));
  std::size_t size = (tail.endBit + 7) / 8;
  const int used = static_cast<int>(tail.endBit % 8);
  if (used) packed[size - 1] &= static_cast<BYTE>((1u << used) - 1);
  // The stored block's three header bits fit in the last byte's free bits,
  // or go into a byte of their own.
  if (used == 0 || used > 5) packed[size++] = 0;
  const BYTE empty[4] = {0x00, 0x00, 0xFF, 0xFF};
  std::memcpy(packed + size, empty, sizeof empty);
  *packedSize = size + sizeof empty;
  return true;
}

// How a band is coded, told by the share of zeros in its filtered bytes.
enum class BandCoding { kLiterals, kSmooth, kDeep };

// The most a band of that many filtered bytes may take, coded either way,
// with the zlib header, a sync flush and the Adler-32.
std::size_t CompressedBound(std::size_t filteredSize) {
  const std::size_t deflated =
      std::max(libdeflate_deflate_compress_bound(nullptr, filteredSize), LiteralDeflater::Bound(filteredSize));
  return kZlibHeaderBytes + deflated + kSyncFlushBytes + kAdlerBytes;
}

// What one thread keeps from band to band: its coder, its rows and its
// band's filtered data.
class BandWorker {
 public:
  BandWorker(const PngRows& rows, int bandRows)
      : rows_(rows),
        rowWork_(rows.RowBytes() * 2 + RowFilter::ScratchBytes(rows.RowBytes())),
        filtered_((rows.RowBytes() + 1) * static_cast<std::size_t>(bandRows)) {}
  ~BandWorker() { libdeflate_free_compressor(compressor_); }
  BandWorker(const BandWorker&) = delete;
  BandWorker& operator=(const BandWorker&) = delete;

  bool Ready() const { return rowWork_.get() && filtered_.get(); }
  // piece->bytes holds capacity bytes.
  bool Compress(const BandSpan& band, std::size_t capacity, Piece* piece);

 private:
  std::size_t Filter(const BandSpan& band) const;
  BandCoding CodingFor(std::size_t filteredSize, BYTE* scratch);
  bool MatchesBeatLiterals(std::size_t filteredSize, BYTE* scratch);
  std::size_t Deflate(BandCoding coding, std::size_t filteredSize, const BandSpan& band, BYTE* out, std::size_t room);
  bool Use(BandCoding coding);

  const PngRows& rows_;
  MemBlock rowWork_;  // the current and previous raw rows and the filter's zeros
  MemBlock filtered_;
  // One coder at a time, made when a band first needs it and dropped when
  // a band needs another: libdeflate at the coding's level, or the literal
  // coder, which also probes bands of few zeros.
  BandCoding coding_ = BandCoding::kDeep;
  libdeflate_compressor* compressor_ = nullptr;
  std::unique_ptr<LiteralDeflater> literals_;
};

std::size_t CountZeros(const BYTE* data, std::size_t size) {
  std::size_t zeros = 0, i = 0;
  const __m128i zero = _mm_setzero_si128();
  const __m128i one = _mm_set1_epi8(1);
  for (; i + 16 <= size; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
    const __m128i ones = _mm_and_si128(_mm_cmpeq_epi8(v, zero), one);
    const __m128i sums = _mm_sad_epu8(ones, zero);
    zeros += static_cast<std::size_t>(_mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4));
  }
  for (; i < size; ++i) zeros += data[i] == 0;
  return zeros;
}

// The share of zeros in filtered rows tells noisy photographs (measured
// 0.05-0.16) from smooth ones (0.36-0.41) and screens (0.52-1). Matches
// make noise larger than its literals alone; on smooth photographs
// libdeflate's deeper level only costs time, up to 2.4 times, for files no
// smaller; on screens it costs little and gains up to 2 %. Palette rows are
// not filtered, so their zeros say nothing; they are screens or drawings.
// scratch holds as many bytes as the band filtered.
BandCoding BandWorker::CodingFor(std::size_t filteredSize, BYTE* scratch) {
  if (rows_.Palette()) return BandCoding::kDeep;
  const double zeros = static_cast<double>(CountZeros(filtered_.get(), filteredSize));
  const double size = static_cast<double>(filteredSize);
  if (zeros < kPngSmoothZeroShare.least * size) {
    return MatchesBeatLiterals(filteredSize, scratch) ? BandCoding::kDeep : BandCoding::kLiterals;
  }
  return zeros < kPngSmoothZeroShare.most * size ? BandCoding::kSmooth : BandCoding::kDeep;
}

// The fewest bytes literals alone can take, within the cost of each
// block's code tables: every byte's order-0 information, but at least a
// bit, as no Huffman code is shorter (filtered rows of one repeated value
// would otherwise count as free, and take the literal coder's bit a byte).
std::size_t LiteralBytes(const BYTE* data, std::size_t size) {
  std::array<std::uint32_t, 256> counts{};
  for (std::size_t i = 0; i < size; ++i) ++counts[data[i]];
  double bits = 0;
  for (const std::uint32_t count : counts) {
    if (count) bits += count * std::max(1.0, std::log2(static_cast<double>(size) / count));
  }
  return static_cast<std::size_t>(bits / 8);
}

// Noise that repeats (a tiled texture) has few zeros too, but matches take
// it far below its literals. zlib's quickest matching on the band's start,
// stopped once it writes as much as literals would take there, tells it:
// libdeflate's deeper level gains only more. Probing readies the literal
// coder, which the band most likely takes.
bool BandWorker::MatchesBeatLiterals(std::size_t filteredSize, BYTE* scratch) {
  if (!Use(BandCoding::kLiterals)) return false;
  const std::size_t probed = std::min(filteredSize, kProbeBytes);
  const std::size_t literals = LiteralBytes(filtered_.get(), probed);
  return literals_->MatchesFit(filtered_.get(), probed, scratch, literals);
}

bool BandWorker::Use(BandCoding coding) {
  const bool literals = coding == BandCoding::kLiterals;
  const bool made = literals ? literals_ != nullptr : compressor_ != nullptr;
  if (coding != coding_ || !made) {
    libdeflate_free_compressor(std::exchange(compressor_, nullptr));
    literals_.reset();
    coding_ = coding;
    if (literals) {
      literals_.reset(new (std::nothrow) LiteralDeflater);
    } else {
      compressor_ =
          libdeflate_alloc_compressor(coding == BandCoding::kSmooth ? kPngSmoothDeflateLevel : kPngDeflateLevel);
    }
  }
  return literals ? literals_ && literals_->Ready() : compressor_ != nullptr;
}

std::size_t BandWorker::Deflate(BandCoding coding, std::size_t filteredSize, const BandSpan& band, BYTE* out,
                                std::size_t room) {
  if (!Use(coding)) return 0;
  if (coding == BandCoding::kLiterals) return literals_->Compress(filtered_.get(), filteredSize, out, room, band.last);
  std::size_t packed = libdeflate_deflate_compress(compressor_, filtered_.get(), filteredSize, out, room);
  if (!packed || (!band.last && !ContinueStream(out, &packed))) return 0;
  return packed;
}

std::size_t BandWorker::Filter(const BandSpan& band) const {
  const std::size_t bytes = rows_.RowBytes();
  BYTE* current = rowWork_.get();
  BYTE* previous = current + bytes;
  const RowFilter filter(bytes, rows_.FilterUnit(), !rows_.Palette(), previous + bytes);
  if (band.firstRow > 0) rows_.Row(band.firstRow - 1, previous);
  BYTE* out = filtered_.get();
  for (int y = band.firstRow; y < band.endRow; ++y, out += bytes + 1) {
    rows_.Row(y, current);
    filter.Filter(current, y > 0 ? previous : nullptr, out);
    std::swap(current, previous);
  }
  return static_cast<std::size_t>(out - filtered_.get());
}

bool BandWorker::Compress(const BandSpan& band, std::size_t capacity, Piece* piece) {
  const std::size_t filteredSize = Filter(band);
  BYTE* at = piece->bytes.get();
  const BandCoding coding = CodingFor(filteredSize, at);
  std::size_t header = 0;
  if (band.firstRow == 0) {
    // Deflate with a 32 KiB window, default compression, no dictionary.
    at[0] = 0x78;
    at[1] = 0x9C;
    header = kZlibHeaderBytes;
  }
  const std::size_t room = capacity - header - kSyncFlushBytes - kAdlerBytes;
  const std::size_t packed = Deflate(coding, filteredSize, band, at + header, room);
  if (!packed) return false;
  piece->size = header + packed;
  piece->crc = ChunkCrc("IDAT", at, piece->size);
  piece->adler = libdeflate_adler32(1, filtered_.get(), filteredSize);
  piece->filteredSize = filteredSize;
  return true;
}

class ImageDataJob {
 public:
  ImageDataJob(const PngRows& rows, int threads, PngChunkWriter* out);
  ImgError Run();

 private:
  static void WorkOn(void* job, int worker);
  void Work();
  bool Deliver(int band);
  BandSpan Span(int band) const;

  const PngRows& rows_;
  PngChunkWriter* out_;
  const int bandRows_;
  const int count_;
  const int threads_;
  const std::size_t capacity_;  // of each piece
  std::vector<Piece> pieces_;
  BandSequencer sequencer_;
  std::uint32_t adler_ = 1;  // of the bands delivered so far
  bool writeFailed_ = false;
};

ImageDataJob::ImageDataJob(const PngRows& rows, int threads, PngChunkWriter* out)
    : rows_(rows),
      out_(out),
      bandRows_(std::min(PngBandRows(rows.RowBytes()), rows.Height())),
      count_((rows.Height() + bandRows_ - 1) / bandRows_),
      threads_(std::clamp(WorkerThreads(threads), 1, count_)),
      capacity_(CompressedBound((rows.RowBytes() + 1) * static_cast<std::size_t>(bandRows_))),
      pieces_(static_cast<std::size_t>(std::min(count_, kSlotsPerThread * threads_ + kSpareSlots))),
      sequencer_(count_, static_cast<int>(pieces_.size())) {}

BandSpan ImageDataJob::Span(int band) const {
  const int first = band * bandRows_;
  const int end = std::min(rows_.Height(), first + bandRows_);
  return BandSpan{first, end, end == rows_.Height()};
}

// The piece's slot is this thread's until it is delivered; the sequencer's
// lock orders the hand-over.
void ImageDataJob::Work() {
  BandWorker worker(rows_, bandRows_);
  if (!worker.Ready()) return sequencer_.Stop();
  for (int band; (band = sequencer_.Take()) >= 0;) {
    Piece& piece = pieces_[static_cast<std::size_t>(band) % pieces_.size()];
    if (!piece.bytes.get()) piece.bytes = MemBlock(capacity_);
    if (!piece.bytes.get() || !worker.Compress(Span(band), capacity_, &piece)) return sequencer_.Stop();
    sequencer_.Finish(band, [this](int b) { return Deliver(b); });
  }
}

void ImageDataJob::WorkOn(void* job, int /*worker*/) { static_cast<ImageDataJob*>(job)->Work(); }

// Called for one band at a time, in order; the last one carries the stream's
// Adler-32.
bool ImageDataJob::Deliver(int band) {
  Piece& piece = pieces_[static_cast<std::size_t>(band) % pieces_.size()];
  adler_ = Adler32Combine(adler_, piece.adler, piece.filteredSize);
  if (band == count_ - 1) {
    BYTE* end = piece.bytes.get() + piece.size;
    PutBe32(end, adler_);
    piece.crc = ContinueChunkCrc(piece.crc, end, kAdlerBytes);
    piece.size += kAdlerBytes;
  }
  writeFailed_ = !out_->Chunk("IDAT", piece.bytes.get(), piece.size, piece.crc);
  return !writeFailed_;
}

// One task per worker, each taking bands until none is left; a worker whose
// thread cannot start finds none by the time the calling thread reaches it.
ImgError ImageDataJob::Run() {
  RunTasks(threads_, threads_, WorkOn, this);
  if (sequencer_.AllDelivered()) return IMGERR_OK;
  return writeFailed_ ? IMGERR_WRITE_FAILED : IMGERR_SAVE_NO_MEMORY;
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

int PngBandRows(std::size_t rowBytes) {
  return static_cast<int>(std::max<std::size_t>(1, kBandBytes / (rowBytes + 1)));
}

ImgError WritePngImageData(const PngRows& rows, int threads, PngChunkWriter* out) {
  ImageDataJob job(rows, threads, out);
  return job.Run();
}
