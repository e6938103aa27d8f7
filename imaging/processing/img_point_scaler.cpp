/*
 * Scales by copying, for every destination pixel, the one source pixel it falls on, passed through
 * the three channel tables. Prepare works out all source offsets in advance, one table for columns
 * and one for rows, and must succeed before Run. Run picks the conversion for the two bit depths,
 * Convert splits the rows into bands, and ConvertRows does the lookups. The bands share the offset
 * tables but only read them.
 */
#include "imaging/processing/img_point_scaler.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>
#include <thread>

#include "imaging/core/base/mem_alloc.h"
#include "imaging/processing/scaler_bands.h"
#include "imaging/processing/scaler_pixels.h"

using z::scaling::ReadPixel;
using z::scaling::WritePixel;

namespace {

// Destination pixels per band of a scaling spread over several cores.
constexpr std::int64_t kBandPixels = 1 << 17;

// Entry i: the source position first + i / zoom, held to 0..last, times multiplier.
void FillOffsets(std::int32_t* table, int count, int step, int first, int last, int multiplier) {
  // Counts in 1/1024 of a source pixel, in 64 bits so that many large steps cannot overflow. A
  // step of 2560, from zoom 0.4, gives positions 0, 2, 5 and 7 from a first of 0.
  std::int64_t acc = 0;
  for (int i = 0; i < count; ++i) {
    std::int64_t position = first + (acc >> 10);
    if (position > last) position = last;
    if (position < 0) position = 0;
    table[i] = static_cast<std::int32_t>(position * multiplier);
    acc += step;
  }
}

// Byte offset in its row of the pixel ReadPixel<Bits> reads at x.
template <int Bits>
constexpr std::int64_t PixelByte(std::int64_t x) {
  // From 8 bits up, x is already a byte offset. Below that it counts pixels: at 1 bit, x = 20 lies
  // in byte 2.
  return Bits >= 8 ? x : x * Bits / 8;
}

}  // namespace

bool ImgCreatePointScaler(ImgScaler** out, const std::uint8_t* red, const std::uint8_t* green,
                          const std::uint8_t* blue) {
  *out = new (std::nothrow) ImgPointScaler(red, green, blue);
  // Running out of memory gives false here, with null in out.
  return *out != nullptr;
}

ImgPointScaler::ImgPointScaler(const std::uint8_t* red, const std::uint8_t* green, const std::uint8_t* blue)
    : red_(red), green_(green), blue_(blue) {}

ImgPointScaler::~ImgPointScaler() { ReleaseTables(); }

void ImgPointScaler::Destroy() { delete this; }

void ImgPointScaler::ReleaseTables() {
  GetMemAlloc()->Free(rowOffsets_);
  GetMemAlloc()->Free(columnOffsets_);
  rowOffsets_ = columnOffsets_ = nullptr;
  capacity_ = 0;
}

ImgScaler* ImgPointScaler::SetTables(const std::uint8_t* red, const std::uint8_t* green, const std::uint8_t* blue) {
  red_ = red;
  green_ = green;
  blue_ = blue;
  return this;
}

bool ImgPointScaler::Prepare(const ImgScaleRegion& source, const ImgScaleRegion& destination, double zoom,
                             const RGBQUAD* colorTable) {
  // Cleared first, so that Run refuses to work after a failed Prepare, whose offset tables may
  // already be gone.
  prepared_ = false;
  if (source.bitCount > 24) return false;
  // Refused rather than read out of bounds or overflowing the 22.10 step.
  if (!(zoom > 0.0) || 1024 / zoom > INT_MAX || source.width <= 0 || source.height <= 0) return false;
  if (destination.columns < 0 || destination.rows < 0) return false;
  if (source.bitCount <= 8 && colorTable == nullptr) return false;
  // Both tables get the same size, large enough for either direction, so one capacity describes
  // them both.
  const std::int32_t needed =
      std::max({destination.width, destination.height, destination.columns, destination.rows}) + 32;
  if (capacity_ < needed) {
    ReleaseTables();
    rowOffsets_ = static_cast<std::int32_t*>(GetMemAlloc()->Alloc(sizeof(std::int32_t) * needed));
    columnOffsets_ = static_cast<std::int32_t*>(GetMemAlloc()->Alloc(sizeof(std::int32_t) * needed));
    if (!rowOffsets_ || !columnOffsets_) {
      // Frees whichever of the two allocations succeeded and resets the capacity to 0, so the next
      // Prepare starts afresh.
      ReleaseTables();
      return false;
    }
    capacity_ = needed;
  }
  // Source distance per destination pixel in 1/1024, with any smaller fraction dropped. Zoom 2
  // gives 512, so each source pixel is used twice.
  const int step = static_cast<int>(1024 / zoom);
  FillOffsets(columnOffsets_, destination.columns, step, source.firstColumn, source.width - 1, source.columnStep);
  FillOffsets(rowOffsets_, destination.rows, step, source.firstRow, source.height - 1, source.rowStep);
  // Only the pointer is kept, so the colour table must outlive the following Run calls. The
  // regions are copied.
  colorTable_ = colorTable;
  source_ = source;
  destination_ = destination;
  prepared_ = true;
  return true;
}

template <int SrcBits, int DstBits>
void ImgPointScaler::Convert(std::uint8_t* destination, const std::uint8_t* source) const {
  const std::int64_t pixels = std::int64_t{destination_.columns} * destination_.rows;
  const int cores = static_cast<int>(std::thread::hardware_concurrency());
  // At 1920 by 1080 the pixels allow 15 bands, further limited by the cores and kMostBands. The
  // lower bound of 1 covers small pictures and a core count reported as 0.
  const int bands = std::clamp(std::min<std::int64_t>(pixels / kBandPixels, cores), std::int64_t{1},
                               std::int64_t{z::scaling::kMostBands});
  const int total = destination_.rows;
  // Each destination pixel depends on its source pixel alone, so bands of
  // rows on several cores give the pixels of one pass.
  z::scaling::RunBands(bands, [=, this](int b) {
    // A band ends where the next begins, so no row is skipped or done twice: 100 rows in 3 bands
    // split at 33 and 66.
    ConvertRows<SrcBits, DstBits>(destination, source, total * b / bands, total * (b + 1) / bands);
  });
}

template <int SrcBits, int DstBits>
void ImgPointScaler::ConvertRows(std::uint8_t* destination, const std::uint8_t* source, int firstRow,
                                 int endRow) const {
  const z::scaling::Tables tables{red_, green_, blue_};
  // Locals, since the pixel writes could otherwise alias the members.
  const std::int32_t* columns = columnOffsets_;
  const RGBQUAD* colors = colorTable_;
  const std::ptrdiff_t columnStep = destination_.columnStep;
  const int columnCount = destination_.columns;
  std::uint8_t* base = destination + destination_.baseOffset;
  const z::scaling::Packed565 packed(tables);
  for (int k = endRow - 1; k >= firstRow; --k) {
    // Rows run from last to first. The band's final row names itself as the next one, which keeps
    // the index from dropping below firstRow, or below 0 in the first band.
    const std::uint8_t* row = source + rowOffsets_[k];
    // The next row's pixels are fetched while this one is converted.
    const std::uint8_t* next = source + rowOffsets_[k > firstRow ? k - 1 : k];
    std::uint8_t* out = base + static_cast<std::ptrdiff_t>(k) * destination_.rowStep;
    for (int j = columnCount - 1; j >= 0; --j) {
      __builtin_prefetch(next + PixelByte<SrcBits>(columns[j]));
      const auto c = ReadPixel<SrcBits>(row, columns[j], colors);
      if constexpr (DstBits == 16) {
        const auto v = static_cast<std::uint16_t>(packed.red[c.red] | packed.green[c.green] | packed.blue[c.blue]);
        // Copying the two bytes puts no alignment demand on the destination address.
        std::memcpy(out + j * columnStep, &v, 2);
      } else {
        WritePixel<DstBits>(out + j * columnStep, tables, c.red, c.green, c.blue);
      }
    }
  }
}

bool ImgPointScaler::Run(void* destinationBits, const void* const* sourceBits) {
  // All three channel tables are required, since every pixel written is looked up in them.
  if (!prepared_ || !destinationBits || !sourceBits || !*sourceBits || !red_ || !green_ || !blue_) return false;
  auto* destination = static_cast<std::uint8_t*>(destinationBits);
  const auto* source = static_cast<const std::uint8_t*>(*sourceBits);
  // Turns the two depths into template arguments, so the inner loop carries no test of the bit
  // depth.
  z::scaling::DispatchDepths(source_.bitCount, destination_.bitCount, [&]<int S, int D>() {
    Convert<S, D>(destination, source);
  });
  return true;
}
