// Lossy at the save quality, or lossless, with the settings of libwebp's
// own command-line encoder; rows of every depth become 8-bit colour first.
#include <webp/encode.h>

#include <algorithm>

#include "companions/plugins/common/dib_view.h"
#include "companions/plugins/common/row_expander.h"
#include "companions/plugins/common/stream_write.h"
#include "companions/plugins/webp/webp_codec.h"
#include "imaging/core/base/mem_alloc.h"

namespace {

constexpr float kLosslessEffort = 75;  // how hard a lossless encode tries, as cwebp's default
constexpr int kMethod = 4;

// The picture, its writer's memory and the colour rows, freed together.
class WebpPicture {
 public:
  // Both are initialised at once so that the destructor can release them even if Import never ran
  // or failed halfway.
  WebpPicture() {
    WebPPictureInit(&picture_);
    WebPMemoryWriterInit(&writer_);
  }
  WebpPicture(const WebpPicture&) = delete;
  WebpPicture& operator=(const WebpPicture&) = delete;
  ~WebpPicture() {
    // Freeing the picture does not free what its writer collected, so the writer is cleared
    // separately.
    WebPPictureFree(&picture_);
    WebPMemoryWriterClear(&writer_);
    GetMemAlloc()->Free(rows_);
  }

  // The picture's rows as blue, green, red, top-down.
  bool Import(const DibView& dib, bool lossless) {
    const std::size_t rowBytes = static_cast<std::size_t>(dib.width) * 3;
    rows_ = static_cast<BYTE*>(GetMemAlloc()->Alloc(rowBytes * static_cast<std::size_t>(dib.height)));
    if (!rows_) return false;
    const RowExpander expander(dib, ChannelOrder::Bgr);
    for (int y = 0; y < dib.height; ++y) expander.Expand(dib.Row(y), rows_ + rowBytes * y);
    picture_.width = dib.width;
    picture_.height = dib.height;
    // Must be set before the import, which stores the pixels accordingly: as ARGB for lossless, or
    // converted to YUV for lossy, a step that already loses colour detail.
    picture_.use_argb = lossless ? 1 : 0;
    // The encoder's output gathers in writer_, and nothing reaches the stream until the encode has
    // succeeded.
    picture_.writer = WebPMemoryWrite;
    picture_.custom_ptr = &writer_;
    return WebPPictureImportBGR(&picture_, rows_, static_cast<int>(rowBytes)) != 0;
  }

  bool Encode(const WebPConfig& config) { return WebPEncode(&config, &picture_) != 0; }
  bool OutOfMemory() const { return picture_.error_code == VP8_ENC_ERROR_OUT_OF_MEMORY; }
  const WebPMemoryWriter& Written() const { return writer_; }

 private:
  WebPPicture picture_;
  WebPMemoryWriter writer_;
  BYTE* rows_ = nullptr;
};

bool MakeConfig(int quality, WebPConfig* config) {
  const bool lossless = quality >= kWebpLosslessQuality;
  // For lossless files this number means effort and not quality, so a save quality of 100 is
  // passed as 75. A lossy 80 is passed unchanged.
  if (!WebPConfigPreset(config, WEBP_PRESET_DEFAULT, lossless ? kLosslessEffort : static_cast<float>(quality))) {
    return false;
  }
  // Set after the preset, which fills in the whole configuration and would overwrite them.
  config->lossless = lossless ? 1 : 0;
  config->method = kMethod;
  return WebPValidateConfig(config) != 0;
}

}  // namespace

ImgError WebpCodec::Save(ImgStream* destination, ImgBits* image, ImgLoadOptions* opts, int quality) {
  // Checked before BeginDecode, so a missing picture returns without starting an operation that
  // needs EndDecode.
  if (!image->header || !image->bits) return IMGERR_NO_IMAGE;
  BeginDecode(destination, image, opts, false, true);
  // Clamping keeps the value in the library's range: 150 becomes 100 and so lossless, -5 becomes
  // 0.
  return EndDecode(Encode(*image, std::clamp(quality, 0, 100)));
}

ImgError WebpCodec::Encode(const ImgBits& image, int quality) {
  DibView dib;
  if (!ViewDib(image, &dib)) return IMGERR_COLOR_MODE;
  WebPConfig config;
  if (!MakeConfig(quality, &config)) return IMGERR_SAVE_FAILED;
  WebpPicture picture;
  // A failed import is reported as lack of memory, covering both the row block and the library's
  // own planes.
  if (!picture.Import(dib, config.lossless != 0)) return IMGERR_SAVE_NO_MEMORY;
  if (!picture.Encode(config)) {
    if (picture.OutOfMemory()) return IMGERR_SAVE_NO_MEMORY;
    return IMGERR_SAVE_FAILED;
  }
  // The encoded bytes belong to picture, so they must be written out before it goes out of scope.
  const WebPMemoryWriter& written = picture.Written();
  return WriteAll(stream, written.mem, written.size) ? IMGERR_OK : IMGERR_WRITE_FAILED;
}
