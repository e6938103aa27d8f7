/*
 * Replaces each 16- or 24-bit pixel with the index of a near colour in the destination's table.
 * Prepare checks the formats and keeps pointers to the pixels and the table, which must stay valid
 * until Run has finished. Run sets up an empty cache, and MapRows searches the table only for
 * colours whose cache cell is still empty.
 */
#include "imaging/processing/img_palette_mapper.h"

#include <cstring>

#include "imaging/core/base/mem_alloc.h"
#include "imaging/core/base/processing_abort.h"

namespace {

constexpr int kCacheEntries = 32768;

}  // namespace

void ImgPaletteMapper::Destroy() { delete this; }

bool ImgPaletteMapper::Prepare(const ImgBits& source, const ImgBits& destination, int) {
  const BITMAPINFOHEADER* in = source.header;
  const BITMAPINFOHEADER* out = destination.header;
  if (!in || !out || !source.bits || !destination.bits) return false;
  colorTable_ = DibColors(out);
  sourceBits_ = static_cast<const std::uint8_t*>(source.bits);
  destinationBits_ = static_cast<std::uint8_t*>(destination.bits);
  height_ = in->biHeight < 0 ? -in->biHeight : in->biHeight;
  width_ = in->biWidth;
  sourceBitCount_ = in->biBitCount;
  if (out->biWidth != in->biWidth || out->biHeight != in->biHeight) return false;
  if (out->biBitCount >= in->biBitCount) return false;
  // One byte is written per pixel; only 16- and 24-bit sources are read.
  if (out->biBitCount != 8 || (sourceBitCount_ != 16 && sourceBitCount_ != 24)) return false;
  sourceStride_ = DibStride(width_, sourceBitCount_);
  destinationStride_ = DibStride(width_, out->biBitCount);
  return true;
}

std::uint8_t ImgPaletteMapper::NearestIndex(const RGBQUAD* table, unsigned red, unsigned green, unsigned blue) {
  int best = 0;
  // The largest possible distance is 3 * 255 * 255 = 195075, so entry 0 always replaces this start
  // value. The strict comparison below keeps the lowest index on a tie.
  int bestDistance = 0x7FFFFFFF;
  for (int i = 0; i < 256; ++i) {
    const int db = table[i].rgbBlue - static_cast<int>(blue);
    const int dg = table[i].rgbGreen - static_cast<int>(green);
    const int dr = table[i].rgbRed - static_cast<int>(red);
    const int distance = db * db + dg * dg + dr * dr;
    if (distance < bestDistance) {
      bestDistance = distance;
      best = i;
    }
  }
  return static_cast<std::uint8_t>(best);
}

template <int Bits>
void ImgPaletteMapper::MapRows(std::int32_t* cache) {
  for (int y = 0; y < height_; ++y) {
    // Checked once per row, so a row that was begun is always completed.
    if (processingAbortFlag.load() != 0) return;
    const std::uint8_t* row = sourceBits_ + y * sourceStride_;
    std::uint8_t* out = destinationBits_ + y * destinationStride_;
    for (int x = 0; x < width_; ++x) {
      unsigned red, green, blue;
      if constexpr (Bits == 16) {
        const unsigned p = row[2 * x] | (row[2 * x + 1] << 8);
        red = (p >> 8) & 0xF8;
        green = (p >> 3) & 0xFC;
        blue = (p << 3) & 0xF8;
      } else {
        blue = row[3 * x];
        green = row[3 * x + 1];
        red = row[3 * x + 2];
      }
      // Five bits per channel address 32768 cells: 200, 100, 50 lands in 25 * 1024 + 12 * 32 + 6 =
      // 25990.
      std::int32_t& entry = cache[(red >> 3) * 1024 + (green >> 3) * 32 + (blue >> 3)];
      // The first colour to reach a cell decides the index for all later ones there, so red 200
      // and 207 can share a result that depends on scan order.
      if (entry < 0) entry = NearestIndex(colorTable_, red, green, blue);
      out[x] = static_cast<std::uint8_t>(entry);
    }
  }
}

bool ImgPaletteMapper::Run() {
  auto* cache = static_cast<std::int32_t*>(GetMemAlloc()->Alloc(kCacheEntries * sizeof(std::int32_t)));
  if (cache == nullptr || sourceBits_ == nullptr) {
    GetMemAlloc()->Free(cache);
    return false;
  }
  // Bytes of 0xFF make every entry -1, which no index from 0 to 255 can be mistaken for.
  std::memset(cache, 0xFF, kCacheEntries * sizeof(std::int32_t));
  const bool supported = sourceBitCount_ >= 16;
  if (sourceBitCount_ == 16) MapRows<16>(cache);
  else if (sourceBitCount_ == 24) MapRows<24>(cache);
  GetMemAlloc()->Free(cache);
  return supported;
}
