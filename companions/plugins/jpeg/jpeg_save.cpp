#include <algorithm>

#include "companions/plugins/common/dib_view.h"
#include "companions/plugins/common/row_expander.h"
#include "companions/plugins/jpeg/jpeg_codec.h"
#include "companions/plugins/jpeg/jpeg_steps.h"
#include "imaging/core/base/mem_alloc.h"

namespace {

// Rows handed to the library per call.
constexpr int kBatch = 16;

// How the image's rows reach the library: straight from the bitmap when the
// library takes its layout, else converted a row at a time.
enum class Feed { Direct, GreyLevels, Expanded };

struct Input {
  Feed feed;
  J_COLOR_SPACE space;
  int components;
};

bool StandardMasks(const DibView& dib) {
  return dib.masks[0] == 0xFF0000 && dib.masks[1] == 0x00FF00 && dib.masks[2] == 0x0000FF;
}

Input ChooseInput(const DibView& dib, const RowExpander& expander) {
  if (dib.bitCount == 24) return {Feed::Direct, JCS_EXT_BGR, 3};
  if (dib.bitCount == 32 && StandardMasks(dib)) return {Feed::Direct, JCS_EXT_BGRX, 4};
  if (expander.IdentityGreyPalette()) return {Feed::Direct, JCS_GRAYSCALE, 1};
  if (expander.GreyPalette()) return {Feed::GreyLevels, JCS_GRAYSCALE, 1};
  return {Feed::Expanded, JCS_EXT_BGR, 3};
}

// A grey palette image: each pixel's grey level (the red of its entry).
void GreyLevels(const RowExpander& expander, int width, const BYTE* row, BYTE* scratch, BYTE* out) {
  expander.Expand(row, scratch);
  for (int x = 0; x < width; ++x) out[x] = scratch[3 * x];
}

}  // namespace

ImgError JpegCodec::Save(ImgStream* destination, ImgBits* image, ImgLoadOptions* opts, int quality) {
  if (!image->header || !image->bits) return IMGERR_NO_IMAGE;
  BeginDecode(destination, image, opts, false, true);
  return EndDecode(Encode(*image, quality));
}

ImgError JpegCodec::Encode(const ImgBits& image, int quality) {
  DibView dib;
  if (!ViewDib(image, &dib)) return IMGERR_COLOR_MODE;
  const RowExpander expander(dib, ChannelOrder::Bgr);
  const Input input = ChooseInput(dib, expander);
  quality = std::clamp(quality, 0, 100);
  const JpegEncodeSettings settings{dib.width, dib.height, input.space, input.components, quality,
                                    quality >= kFullChromaQuality};

  // Converted rows: a batch of them, plus a colour row for grey levels.
  BYTE* work = nullptr;
  const std::size_t rowBytes = static_cast<std::size_t>(dib.width) * 3;
  if (input.feed != Feed::Direct) {
    work = static_cast<BYTE*>(GetMemAlloc()->Alloc(rowBytes * (kBatch + 1)));
    if (!work) return IMGERR_NO_MEMORY;
  }

  JpegEncoder e;
  ImgError result = JpegBeginCompress(&e, stream, settings) ? IMGERR_OK : IMGERR_SAVE_FAILED;
  JSAMPROW rows[kBatch];
  for (int y = 0; result == IMGERR_OK && y < dib.height; y += kBatch) {
    const int count = std::min(kBatch, dib.height - y);
    for (int i = 0; i < count; ++i) {
      const BYTE* row = dib.Row(y + i);
      if (input.feed == Feed::Direct) {
        rows[i] = const_cast<BYTE*>(row);
        continue;
      }
      // Direct rows have no work buffer: no offset may be taken from null.
      BYTE* converted = work + rowBytes * static_cast<std::size_t>(i);
      if (input.feed == Feed::GreyLevels) {
        GreyLevels(expander, dib.width, row, work + rowBytes * kBatch, converted);
        rows[i] = converted;
      } else {
        expander.Expand(row, converted);
        rows[i] = converted;
      }
    }
    if (!JpegWriteRows(&e, rows, count)) result = IMGERR_SAVE_FAILED;
    if (e.destination.failed) result = IMGERR_WRITE_FAILED;
  }
  if (result == IMGERR_OK && !JpegEndCompress(&e)) result = IMGERR_SAVE_FAILED;
  if (e.destination.failed) result = IMGERR_WRITE_FAILED;
  JpegCloseCompress(&e);
  GetMemAlloc()->Free(work);
  return result;
}
