/*
 * Splits a picture into bands of whole MCU rows that can be encoded apart, and joins the encoded
 * bands into one JPEG. PlanJpegBands picks band height and restart interval together, so that each
 * band but the last fills exactly one interval. WriteJoinedJpeg locates each band's parts with
 * ReadLayout, keeps the first band's headers and drops the others', so all bands must share the
 * same quantization and Huffman tables.
 */
#include "companions/plugins/jpeg/jpeg_write_bands.h"

#include <algorithm>
#include <cstdint>

#include "companions/plugins/common/stream_write.h"

namespace {

// Below this much input a band is not worth a thread.
constexpr std::size_t kLeastBandBytes = std::size_t{256} * 1024;
// Several bands per thread keep every thread busy to the end.
constexpr int kBandsPerThread = 4;
// DRI holds the interval in 16 bits, SOF each side.
constexpr unsigned kMostRestartInterval = 65535;
constexpr int kMostSide = 65535;

constexpr BYTE kMarker = 0xFF;
constexpr BYTE kStartOfImage = 0xD8;
constexpr BYTE kEndOfImage = 0xD9;
constexpr BYTE kBaselineFrame = 0xC0;
constexpr BYTE kStartOfScan = 0xDA;
constexpr BYTE kFirstRestart = 0xD0;
// SOF: marker, length, precision, then the height.
constexpr std::size_t kFrameHeightAt = 5;

int CeilDiv(int a, int b) { return (a + b - 1) / b; }

// Where a band's file holds its frame header and its entropy-coded data.
struct BandLayout {
  std::size_t frameAt = 0;
  std::size_t scanAt = 0;   // the first byte after the SOS segment
  std::size_t scanEnd = 0;  // EOI
};

// Steps from segment to segment between SOI and SOS. A segment's length counts its own two bytes
// but not the marker's, hence the 2 added to reach the next one. A frame other than baseline is
// passed over, which makes the result false.
bool ReadLayout(const JpegBandFile& band, BandLayout* out) {
  const BYTE* b = band.bytes;
  const std::size_t n = band.size;
  if (n < 4 || b[0] != kMarker || b[1] != kStartOfImage || b[n - 2] != kMarker || b[n - 1] != kEndOfImage) {
    return false;
  }
  bool framed = false;
  for (std::size_t at = 2; at + 4 <= n && b[at] == kMarker;) {
    const BYTE marker = b[at + 1];
    const std::size_t length = static_cast<std::size_t>(b[at + 2]) << 8 | b[at + 3];
    if (length < 2 || at + 2 + length > n - 2) return false;
    if (marker == kBaselineFrame && length > kFrameHeightAt) {
      out->frameAt = at;
      framed = true;
    }
    at += 2 + length;
    if (marker == kStartOfScan) {
      out->scanAt = at;
      out->scanEnd = n - 2;
      return framed;
    }
  }
  return false;
}

}  // namespace

JpegBandPlan PlanJpegBands(int width, int height, int components, bool fullChroma, int threads) {
  const JpegBandPlan whole{1, height, 0};
  if (threads <= 1 || width <= 0 || height <= 0 || width > kMostSide || height > kMostSide) return whole;
  const int mcu = components == 1 || fullChroma ? 8 : 16;
  const int mcusPerRow = CeilDiv(width, mcu);
  const int mcuRows = CeilDiv(height, mcu);
  const std::size_t input =
      static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * static_cast<std::size_t>(components);
  const std::size_t worth = input / kLeastBandBytes;
  const int wanted = static_cast<int>(std::min<std::size_t>(
      {static_cast<std::size_t>(threads) * kBandsPerThread, worth, static_cast<std::size_t>(mcuRows)}));
  if (wanted <= 1) return whole;
  // Keeps the interval within 16 bits: 8192 MCUs per row allow 7 rows, or 57344 MCUs. This can
  // give more bands than wanted.
  const int mostRowsPerBand = std::max(1, static_cast<int>(kMostRestartInterval) / mcusPerRow);
  // For 4000 x 3000 in three components, 4:2:0 and 8 threads: 188 MCU rows of 250 MCUs, 32 bands
  // wanted, so 6 MCU rows each. The plan is 32 bands of 96 pixel rows with interval 1500.
  const int mcuRowsPerBand = std::min(CeilDiv(mcuRows, wanted), mostRowsPerBand);
  const int count = CeilDiv(mcuRows, mcuRowsPerBand);
  if (count <= 1) return whole;
  return {count, mcuRowsPerBand * mcu, static_cast<unsigned>(mcuRowsPerBand * mcusPerRow)};
}

ImgError WriteJoinedJpeg(ImgStream* stream, JpegBandFile* bands, int count, int height) {
  if (count < 1 || height > kMostSide) return IMGERR_SAVE_FAILED;
  for (int i = 0; i < count; ++i) {
    BandLayout layout;
    if (!ReadLayout(bands[i], &layout)) return IMGERR_SAVE_FAILED;
    BYTE* bytes = bands[i].bytes;
    if (i == 0) {
      bytes[layout.frameAt + kFrameHeightAt] = static_cast<BYTE>(height >> 8);
      bytes[layout.frameAt + kFrameHeightAt + 1] = static_cast<BYTE>(height & 0xFF);
    }
    // Restart markers cycle through eight values, so bands 0 and 8 both end in 0xD0. EOI's 0xFF
    // stays as the marker's first byte.
    if (i + 1 < count) bytes[layout.scanEnd + 1] = static_cast<BYTE>(kFirstRestart + i % 8);
    const std::size_t from = i == 0 ? 0 : layout.scanAt;
    if (!WriteAll(stream, bytes + from, bands[i].size - from)) return IMGERR_WRITE_FAILED;
  }
  return IMGERR_OK;
}
