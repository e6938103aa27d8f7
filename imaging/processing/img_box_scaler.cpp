/*
 * Shrinks an image by giving each destination pixel the area-weighted mean of the source pixels it
 * covers. Prepare checks the regions, sizes the buffers and computes the column weights; Run then
 * picks the routine for the two depths and may be repeated. Whole-number steps that the source
 * fully covers are summed as plain blocks, while other cases keep two rows of 64-bit sums, one for
 * the destination row being filled and one for the row after it. Large images are split into bands
 * of destination rows that share only read-only state.
 */
#include "imaging/processing/img_box_scaler.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <thread>

#include "imaging/core/base/mem_alloc.h"
#include "imaging/processing/box_block_sums.h"
#include "imaging/processing/scaler_bands.h"
#include "imaging/processing/scaler_pixels.h"
#include "platform/kernel/threads.h"

using z::scaling::Channels;
using z::scaling::kMostBands;
using z::scaling::RunBands;
using z::scaling::ReadPixel;
using z::scaling::WritePixel;

namespace {

// Below this a destination pixel's area in 1/512 units would not fit the sums.
constexpr double kSmallestZoom = 1e-6;
// Source pixels per band of a scaling spread over several cores, and the most bands.
constexpr std::int64_t kParallelPixels = 1 << 20;
// Whole-number steps up to this keep a block's column sums within 16 bits.
constexpr int kLargestWholeStep = 16;

// 0..255 map to themselves, 256..511 to 255: a slightly excessive average
// becomes 255 without a comparison.
std::uint8_t saturation[512];

void FillSaturation() {
  for (int i = 0; i < 512; ++i) saturation[i] = static_cast<std::uint8_t>(i < 256 ? i : 255);
}

// Per source index along one axis: -1 when the pixel lies wholly inside the
// current destination pixel, else its share (in 1/512) of the next one.
// Returns the number of destination pixels completed.
int FillWeights(std::int32_t* weights, int count, double step) {
  // The threshold is where the current destination pixel ends, less one, so an index at or above
  // it touches or crosses that end. With step 2.5 it starts at 1.5: pixels 0 and 1 get -1, pixel 2
  // gets (2 - 1.5) * 512 = 256, and the threshold moves to 4, where pixel 4 gets 0. Five source
  // pixels thus complete two destination pixels.
  double threshold = step - 1;
  int completed = 0;
  for (int i = 0; i < count; ++i) {
    if (i < threshold) {
      weights[i] = -1;
    } else {
      weights[i] = static_cast<std::int32_t>((i - threshold) * 512);
      threshold += step;
      ++completed;
    }
  }
  return completed;
}

// Source pixels per destination pixel along one axis, never below one: zoom 0.4 gives 2.5.
double StepOf(double zoom) { return std::max(1.0, 1.0 / zoom); }

// (sum + area / 2) / area through a reciprocal, corrected to the exact
// quotient: sums stay far below 2^53, so the estimate is off by one at most.
struct Divider {
  // Adding half the area before dividing rounds to nearest. For step 2.5 the area is 6.25 * 512 =
  // 3200, so an all-white sum of 816000 becomes 817600 / 3200, which truncates to 255.
  explicit Divider(std::int64_t area) : area(area), half(area / 2), inverse(1.0 / static_cast<double>(area)) {}
  unsigned Mean(std::int64_t sum) const {
    const std::int64_t n = sum + half;
    std::int64_t q = static_cast<std::int64_t>(static_cast<double>(n) * inverse);
    if (q * area > n) --q;
    else if ((q + 1) * area <= n) ++q;
    // The limit of 511 keeps the index inside the table, whose upper half turns a slight excess
    // into 255.
    return saturation[std::min<std::int64_t>(q, 511)];
  }
  std::int64_t area;
  std::int64_t half;
  double inverse;
};

template <int DstBits>
void WriteMean(std::uint8_t* at, const z::scaling::Tables& tables, const std::int64_t* sums, const Divider& d) {
  // The sums lie in the order blue, green, red, but WritePixel takes red first.
  WritePixel<DstBits>(at, tables, d.Mean(sums[2]), d.Mean(sums[1]), d.Mean(sums[0]));
}

inline void Add(std::int64_t* sums, const Channels& c, std::int64_t weight) {
  sums[0] += c.blue * weight;
  sums[1] += c.green * weight;
  sums[2] += c.red * weight;
}

// Weight and share are both in 1/512, so their product is shifted back by 9 bits to match the unit
// Add uses. With 256 for each, a channel of 200 adds 25600, which is 200 * 128, a quarter of a
// pixel.
inline void AddShifted(std::int64_t* sums, const Channels& c, std::int64_t weight, std::int64_t share) {
  sums[0] += (weight * c.blue * share) >> 9;
  sums[1] += (weight * c.green * share) >> 9;
  sums[2] += (weight * c.red * share) >> 9;
}

inline void SetShifted(std::int64_t* sums, const Channels& c, std::int64_t weight, std::int64_t share) {
  sums[0] = (weight * c.blue * share) >> 9;
  sums[1] = (weight * c.green * share) >> 9;
  sums[2] = (weight * c.red * share) >> 9;
}

}  // namespace

bool ImgCreateBoxScaler(ImgScaler** out, const std::uint8_t* red, const std::uint8_t* green,
                        const std::uint8_t* blue) {
  *out = new (std::nothrow) ImgBoxScaler(red, green, blue);
  return *out != nullptr;
}

ImgBoxScaler::ImgBoxScaler(const std::uint8_t* red, const std::uint8_t* green, const std::uint8_t* blue)
    : red_(red), green_(green), blue_(blue) {
  // Mean reads this shared table, so it is filled before any scaling; a further scaler writes the
  // same values again.
  FillSaturation();
}

ImgBoxScaler::~ImgBoxScaler() { ReleaseBuffers(); }

void ImgBoxScaler::Destroy() { delete this; }

void ImgBoxScaler::ReleaseBuffers() {
  MemAlloc* memory = GetMemAlloc();
  memory->Free(currentRow_);
  memory->Free(nextRow_);
  memory->Free(columnWeights_);
  // Pointers and capacities are reset together, otherwise GrowBuffers would take an old capacity
  // as proof that its buffer still exists.
  currentRow_ = nextRow_ = nullptr;
  columnWeights_ = nullptr;
  accumulatorCapacity_ = weightCapacity_ = 0;
}

ImgScaler* ImgBoxScaler::SetTables(const std::uint8_t* red, const std::uint8_t* green, const std::uint8_t* blue) {
  // Only the pointers are kept, so the tables must stay valid for as long as Run is called. Run
  // refuses to work while one of them is null.
  red_ = red;
  green_ = green;
  blue_ = blue;
  return this;
}

// Makes room without keeping old contents: ConvertBand clears the sums and Prepare refills the
// weights. If an allocation fails, all buffers are released, so a later call starts from nothing.
bool ImgBoxScaler::GrowBuffers(std::int32_t elements, std::int32_t weights) {
  MemAlloc* memory = GetMemAlloc();
  if (accumulatorCapacity_ < elements) {
    memory->Free(currentRow_);
    memory->Free(nextRow_);
    // Three channels per element, plus two spare elements because a pixel on a column's end also
    // writes to the column after it. ConvertBand and Convert count the same two extra elements.
    const std::size_t size = sizeof(std::int64_t) * (3 * static_cast<std::size_t>(elements) + 6);
    currentRow_ = static_cast<std::int64_t*>(memory->Alloc(size));
    nextRow_ = static_cast<std::int64_t*>(memory->Alloc(size));
    accumulatorCapacity_ = elements;
  }
  if (weightCapacity_ < weights) {
    memory->Free(columnWeights_);
    columnWeights_ = static_cast<std::int32_t*>(memory->Alloc(sizeof(std::int32_t) * weights));
    weightCapacity_ = weights;
  }
  if (currentRow_ && nextRow_ && columnWeights_) return true;
  ReleaseBuffers();
  return false;
}

bool ImgBoxScaler::Prepare(const ImgScaleRegion& source, const ImgScaleRegion& destination, double zoom,
                           const RGBQUAD* colorTable) {
  // Cleared first, so that after a refused Prepare, Run fails instead of using the earlier
  // settings.
  prepared_ = false;
  // A NaN zoom passes this comparison and is caught by the negated one below.
  if (zoom > 1.0) return false;
  // Regions that would read outside the source, and depths without a routine, are refused.
  if (!(zoom >= kSmallestZoom) || !z::scaling::IsSourceDepth(source.bitCount) ||
      !z::scaling::IsDestinationDepth(destination.bitCount)) {
    return false;
  }
  // Comparing with the difference avoids a sum that could overflow. In a source 100 wide, a region
  // of 40 columns may start at column 60 but not at 61.
  if (source.firstColumn < 0 || source.firstRow < 0 || source.columns < 0 || source.rows < 0 ||
      source.firstColumn > source.width - source.columns || source.firstRow > source.height - source.rows ||
      destination.columns < 0 || destination.rows < 0) {
    return false;
  }
  if (source.bitCount <= 8 && colorTable == nullptr) return false;
  // At least one weight is requested, so an empty region does not ask for a zero-sized block.
  const std::int32_t weights = std::max({source.width, source.columns, 1});
  // Enough elements for every completed column plus the one it spills into.
  const std::int32_t elements = std::max({destination.width, destination.height, destination.columns,
                                          static_cast<std::int32_t>(source.columns / StepOf(zoom)) + 1});
  if (!GrowBuffers(elements, weights)) return false;
  const int completed = FillWeights(columnWeights_, source.columns, StepOf(zoom));
  // True when the source columns run out before the last destination columns are complete;
  // ConvertBand then writes one more column from the sum left at the end of the row.
  partialColumn_ = completed < destination.columns;
  // The color table is not copied either and must stay valid until the last Run with these
  // settings.
  colorTable_ = colorTable;
  source_ = source;
  destination_ = destination;
  zoom_ = zoom;
  prepared_ = true;
  return true;
}

template <int SrcBits, int DstBits>
void ImgBoxScaler::ConvertBand(std::uint8_t* destination, const std::uint8_t* source, int firstRow, int endRow,
                               std::int64_t* current, std::int64_t* next, bool yield) const {
  const z::scaling::Tables tables{red_, green_, blue_};
  const double step = StepOf(zoom_);
  const Divider area(static_cast<std::int64_t>(step * step * 512 + 0.5));
  const std::size_t rowBytes = sizeof(std::int64_t) * 3 * (static_cast<std::size_t>(accumulatorCapacity_) + 2);
  std::memset(current, 0, rowBytes);
  std::memset(next, 0, rowBytes);
  // Positions passed to ReadPixel count bytes from 8 bits per pixel up, and pixels below that.
  const int columnStep = SrcBits >= 8 ? SrcBits / 8 : 1;
  const std::int64_t firstX = static_cast<std::int64_t>(source_.firstColumn) * columnStep;
  const int dstColumns = destination_.columns;
  const bool lastBand = endRow >= destination_.rows;
  // The same steps as in FillWeights, but for rows. Each band repeats the additions from row 0, so
  // rounding falls alike in all of them.
  double threshold = step - 1;
  int completedRows = 0;
  for (int r = 0; r < source_.rows; ++r) {
    // Rows before the band only move the threshold on; the one that
    // completes the row before the band leaves its share of the band's
    // first row, which depends on that source row alone.
    if (completedRows < firstRow - 1) {
      // For a band starting at row 2 with step 2.5, source rows 0 to 2 are skipped, rows 3 and 4
      // are summed for row 1 without being written, and row 5 is the first read for row 2 alone.
      if (r >= threshold) threshold += step, ++completedRows;
      continue;
    }
    if (!lastBand && completedRows >= endRow) break;
    const std::uint8_t* row = source + static_cast<std::int64_t>(source_.firstRow + r) * source_.rowStep;
    const bool writesRow = completedRows >= firstRow && completedRows < destination_.rows;
    std::uint8_t* rowStart = destination + destination_.baseOffset + std::ptrdiff_t{completedRows} * destination_.rowStep;
    // A source row wholly inside the destination row goes to the current sums at full height; only
    // the column weight splits its pixels.
    if (r < threshold) {
      std::int64_t* cur = current;
      for (int i = 0; i < source_.columns; ++i) {
        const Channels c = ReadPixel<SrcBits>(row, firstX + static_cast<std::int64_t>(i) * columnStep, colorTable_);
        const std::int32_t w = columnWeights_[i];
        if (w < 0) {
          Add(cur, c, 512);
        } else {
          Add(cur, c, 512 - w);
          cur += 3;
          Add(cur, c, w);
        }
      }
    } else {
      // This source row ends the destination row: a is its share of the next one and l the rest.
      // With step 2.5, row 2 gives 256 to each.
      const std::int64_t a = static_cast<std::int64_t>((r - threshold) * 512);
      const std::int64_t l = 512 - a;
      std::int64_t* cur = current;
      std::int64_t* nxt = next;
      int column = 0;
      for (int i = 0; i < source_.columns; ++i) {
        const Channels c = ReadPixel<SrcBits>(row, firstX + static_cast<std::int64_t>(i) * columnStep, colorTable_);
        const std::int32_t w = columnWeights_[i];
        if (w < 0) {
          Add(cur, c, l);
          Add(nxt, c, a);
          continue;
        }
        // A pixel on both ends is split over four destination pixels. With w and a at 256, each of
        // them gets 128/512 of it.
        AddShifted(cur, c, 512 - w, l);
        AddShifted(nxt, c, 512 - w, a);
        AddShifted(cur + 3, c, w, l);
        // Set rather than added, because the next row still holds old sums from before the last
        // swap. This overwrites each column before anything is added to it.
        SetShifted(nxt + 3, c, w, a);
        // The column's sum is final here, since both the row and the column are complete, so it is
        // written at once. The bound drops columns the source supplies beyond the destination.
        if (writesRow && column < dstColumns) {
          WriteMean<DstBits>(rowStart + static_cast<std::ptrdiff_t>(column) * destination_.columnStep, tables, cur,
                             area);
        }
        ++column;
        cur += 3;
        nxt += 3;
      }
      if (partialColumn_ && writesRow && column < dstColumns) {
        WriteMean<DstBits>(rowStart + static_cast<std::ptrdiff_t>(column) * destination_.columnStep, tables, cur,
                           area);
      }
      // Only the first column needs clearing before the row is reused as next; SetShifted
      // overwrites the later ones.
      current[0] = current[1] = current[2] = 0;
      std::swap(current, next);
      threshold += step;
      ++completedRows;
    }
    if (yield && r % 4 == 0) Sleep(0);
  }
  // The source ended inside a destination row, so that row is written from the sums gathered so
  // far. Prepare counts the destination columns into the buffer size, which keeps these reads
  // inside it.
  if (lastBand && completedRows < destination_.rows) {
    std::uint8_t* rowStart = destination + destination_.baseOffset + std::ptrdiff_t{completedRows} * destination_.rowStep;
    for (int j = 0; j < dstColumns; ++j) {
      WriteMean<DstBits>(rowStart + static_cast<std::ptrdiff_t>(j) * destination_.columnStep, tables,
                         current + 3 * j, area);
    }
  }
}

template <int SrcBits, int DstBits>
void ImgBoxScaler::Convert(std::uint8_t* destination, const std::uint8_t* source) {
  const int bands = BandCount();
  // A false result means the scratch memory was not available, and the general path below takes
  // over.
  if (WholeStep() > 0 && ConvertWholeSteps<SrcBits, DstBits>(destination, source, bands)) return;
  if (bands > 1) {
    // Bands of destination rows on several cores; each band has its own
    // accumulator rows, so the pixels are those of one pass.
    const std::size_t rowInts = 3 * (static_cast<std::size_t>(accumulatorCapacity_) + 2);
    // Band 0 uses the member rows, so only the other bands need a pair of their own. If this
    // allocation fails, the single pass at the end does the whole job.
    auto* rows = static_cast<std::int64_t*>(
        GetMemAlloc()->Alloc(sizeof(std::int64_t) * 2 * rowInts * static_cast<std::size_t>(bands - 1)));
    if (rows != nullptr) {
      const int total = destination_.rows;
      RunBands(bands, [=, this](int b) {
        std::int64_t* own = b == 0 ? currentRow_ : rows + 2 * rowInts * static_cast<std::size_t>(b - 1);
        std::int64_t* other = b == 0 ? nextRow_ : own + rowInts;
        // Each band ends where the next begins, so no row is lost or done twice: 10 rows in 3
        // bands give 0 to 3, 3 to 6 and 6 to 10.
        ConvertBand<SrcBits, DstBits>(destination, source, total * b / bands, total * (b + 1) / bands, own, other,
                                      false);
      });
      GetMemAlloc()->Free(rows);
      return;
    }
  }
  ConvertBand<SrcBits, DstBits>(destination, source, 0, destination_.rows, currentRow_, nextRow_, true);
}

int ImgBoxScaler::WholeStep() const {
  const double step = StepOf(zoom_);
  // Zoom 0.5 gives step 2 and qualifies; zoom 0.4 gives 2.5 and returns 0, which sends Convert to
  // the weighted path.
  if (step != std::floor(step) || step > kLargestWholeStep) return 0;
  const int block = static_cast<int>(step);
  // Every block must be filled from the source, as the block sums have no handling for partial
  // ones: 7 destination columns at step 2 need 14 source columns.
  const bool covered = std::int64_t{source_.columns} >= std::int64_t{block} * destination_.columns &&
                       std::int64_t{source_.rows} >= std::int64_t{block} * destination_.rows;
  return covered ? block : 0;
}

template <int SrcBits, int DstBits>
bool ImgBoxScaler::ConvertWholeSteps(std::uint8_t* destination, const std::uint8_t* source, int bands) const {
  const int block = WholeStep();
  // One entry for each possible block sum, from 0 to 255 times the block's pixel count; a block of
  // 2 needs 1021.
  const std::size_t meanCount = 255 * static_cast<std::size_t>(block) * block + 1;
  const std::size_t bytes = 3 * static_cast<std::size_t>(block) * destination_.columns;
  // Per band: the column sums and, for depths other than 24, one row as 24-bit pixels.
  const std::size_t bandSize = (2 * bytes + 15) / 16 * 16 + (SrcBits == 24 ? 0 : (bytes + 15) / 16 * 16);
  auto* scratch = static_cast<std::uint8_t*>(GetMemAlloc()->Alloc(meanCount + bandSize * bands + 16));
  if (scratch == nullptr) return false;
  // The mean of a block sum: what the general path's 1/512 arithmetic gives
  // when every weight is zero.
  std::uint8_t* means = scratch;
  const unsigned area = static_cast<unsigned>(block * block);
  for (std::size_t sum = 0; sum < meanCount; ++sum) {
    // Rounds half up in integers: for a block of 2, a sum of 10 gives (20 + 4) / 8 = 3. The
    // weighted path agrees, with (5120 + 1024) / 2048 = 3.
    means[sum] = static_cast<std::uint8_t>((2 * sum + area) / (2 * area));
  }
  // Rounding up keeps the 16-bit sums aligned within the block, and the 16 extra bytes allocated
  // above make room for it.
  std::uint8_t* bandScratch = scratch + (meanCount + 15) / 16 * 16;
  const int total = destination_.rows;
  auto band = [=, this](int b) {
    std::uint8_t* own = bandScratch + bandSize * static_cast<std::size_t>(b);
    ConvertWholeBand<SrcBits, DstBits>(destination, source, total * b / bands, total * (b + 1) / bands, block,
                                       means, reinterpret_cast<std::uint16_t*>(own),
                                       own + (2 * bytes + 15) / 16 * 16, bands == 1);
  };
  if (bands > 1) RunBands(bands, band);
  else band(0);
  GetMemAlloc()->Free(scratch);
  return true;
}

template <int SrcBits, int DstBits>
void ImgBoxScaler::ConvertWholeBand(std::uint8_t* destination, const std::uint8_t* source, int firstRow, int endRow,
                                    int block, const std::uint8_t* means, std::uint16_t* sums,
                                    std::uint8_t* pixels, bool yield) const {
  const z::scaling::Tables tables{red_, green_, blue_};
  const int columnStep = SrcBits >= 8 ? SrcBits / 8 : 1;
  const std::int64_t firstX = static_cast<std::int64_t>(source_.firstColumn) * columnStep;
  const int dstColumns = destination_.columns;
  const int pixelCount = block * dstColumns;
  const std::size_t bytes = 3 * static_cast<std::size_t>(pixelCount);
  for (int k = firstRow; k < endRow; ++k) {
    for (int t = 0; t < block; ++t) {
      const int r = k * block + t;
      const std::uint8_t* row = source + static_cast<std::int64_t>(source_.firstRow + r) * source_.rowStep;
      const std::uint8_t* rowBytes = row + firstX;
      // A 24-bit row is summed where it lies; other depths are first unpacked to the same blue,
      // green, red byte order.
      if constexpr (SrcBits != 24) {
        for (int i = 0; i < pixelCount; ++i) {
          const Channels c =
              ReadPixel<SrcBits>(row, firstX + static_cast<std::int64_t>(i) * columnStep, colorTable_);
          pixels[3 * i] = static_cast<std::uint8_t>(c.blue);
          pixels[3 * i + 1] = static_cast<std::uint8_t>(c.green);
          pixels[3 * i + 2] = static_cast<std::uint8_t>(c.red);
        }
        rowBytes = pixels;
      }
      // The first row of a block overwrites the sums, so they need no clearing between destination
      // rows.
      if (t == 0) z::scaling::StartColumnSums(sums, rowBytes, bytes);
      else z::scaling::AddColumnSums(sums, rowBytes, bytes);
      if (yield && r % 4 == 0) Sleep(0);
    }
    std::uint8_t* rowStart = destination + destination_.baseOffset + std::ptrdiff_t{k} * destination_.rowStep;
    for (int j = 0; j < dstColumns; ++j) {
      // Each destination pixel takes the next block of column sums: with a block of 2, pixel 3
      // starts at entry 18, which is column 6 of the region.
      const std::uint16_t* s = sums + 3 * static_cast<std::ptrdiff_t>(block) * j;
      unsigned blue = 0, green = 0, red = 0;
      for (int t = 0; t < block; ++t) blue += s[3 * t], green += s[3 * t + 1], red += s[3 * t + 2];
      WritePixel<DstBits>(rowStart + static_cast<std::ptrdiff_t>(j) * destination_.columnStep, tables, means[red],
                          means[green], means[blue]);
    }
  }
}

int ImgBoxScaler::BandCount() const {
  const std::int64_t work = std::int64_t{source_.columns} * source_.rows;
  // Having at least 8 rows also keeps the rows / 4 limit below at 2 or more.
  if (work < kParallelPixels || destination_.rows < 8) return 1;
  const int cores = static_cast<int>(std::thread::hardware_concurrency());
  // A 4000 by 3000 region allows 11 bands by size, which the core count, kMostBands and the
  // destination rows may lower. An unknown core count is reported as 0 and raised to 1.
  return std::clamp(std::min<int>(cores, static_cast<int>(work / kParallelPixels)), 1,
                    std::min(kMostBands, destination_.rows / 4));
}

bool ImgBoxScaler::Run(void* destinationBits, const void* const* sourceBits) {
  // Only the first pointer of the source array is used.
  if (!prepared_ || !destinationBits || !sourceBits || !*sourceBits || !red_ || !green_ || !blue_) return false;
  auto* destination = static_cast<std::uint8_t*>(destinationBits);
  const auto* source = static_cast<const std::uint8_t*>(*sourceBits);
  // Turns the run-time depths into template arguments, so each pair has its own loops without a
  // depth test per pixel. Prepare has already refused depths that have no routine.
  z::scaling::DispatchDepths(source_.bitCount, destination_.bitCount, [&]<int S, int D>() {
    Convert<S, D>(destination, source);
  });
  return true;
}
