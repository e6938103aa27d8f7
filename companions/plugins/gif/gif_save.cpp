// Single-frame GIFs: pictures of up to 8 bits per pixel with their own table
// and indices, deeper ones mapped onto a table made for them.
#include <gif_lib.h>

#include <algorithm>

#include "companions/plugins/common/dib_view.h"
#include "companions/plugins/common/palette_indices.h"
#include "companions/plugins/gif/gif_codec.h"
#include "companions/plugins/gif/gif_palette.h"
#include "imaging/core/base/mem_alloc.h"

namespace {

// GIF stores widths and heights in 16 bits.
constexpr int kMostSide = 65535;

struct Writer {
  ImgStream* stream;
  bool failed;
};

// giflib takes a short count as an error. The flag records that the stream was at fault, which
// lets Failed tell a write error from any other.
int WriteBytes(GifFileType* gif, const GifByteType* data, int count) {
  auto* w = static_cast<Writer*>(gif->UserData);
  if (w->stream->Write(data, count) != count) {
    w->failed = true;
    return 0;
  }
  return count;
}

// The table padded to the power of two a GIF stores.
ColorMapObject* MakeTable(const DibView& dib) {
  // Starts at 2, the smallest table the format has. Five colours give 8 entries, the last three
  // black.
  int size = 2;
  while (size < dib.colorCount) size *= 2;
  GifColorType colors[256] = {};
  for (int i = 0; i < dib.colorCount; ++i) {
    colors[i] = {dib.colors[i].rgbRed, dib.colors[i].rgbGreen, dib.colors[i].rgbBlue};
  }
  return GifMakeMapObject(size, colors);
}

class GifEncoder {
 public:
  explicit GifEncoder(ImgStream* stream) : writer_{stream, false} {}
  GifEncoder(const GifEncoder&) = delete;
  GifEncoder& operator=(const GifEncoder&) = delete;
  // Covers every early return from Encode. giflib keeps its own copy of the table, so table_ is
  // freed here separately. Closing may still write through writer_, which as a member is alive
  // until this body ends.
  ~GifEncoder() {
    if (gif_) EGifCloseFile(gif_, nullptr);
    GifFreeMapObject(table_);
  }

  ImgError Encode(const DibView& dib) {
    table_ = MakeTable(dib);
    if (!table_) return IMGERR_SAVE_NO_MEMORY;
    int error = 0;
    gif_ = EGifOpen(&writer_, WriteBytes, &error);
    if (!gif_) return IMGERR_SAVE_NO_MEMORY;
    // The frame has no table of its own (the null map), so its indices refer to the screen's
    // table.
    if (EGifPutScreenDesc(gif_, dib.width, dib.height, table_->BitsPerPixel, 0, table_) != GIF_OK ||
        EGifPutImageDesc(gif_, 0, 0, dib.width, dib.height, false, nullptr) != GIF_OK) {
      return Failed();
    }
    BYTE* row = static_cast<BYTE*>(GetMemAlloc()->Alloc(static_cast<std::size_t>(dib.width)));
    if (!row) return IMGERR_SAVE_NO_MEMORY;
    ImgError result = IMGERR_OK;
    // Stops at the first row that fails; the row buffer is freed on either path.
    for (int y = 0; y < dib.height && result == IMGERR_OK; ++y) {
      UnpackIndices(dib.Row(y), dib.bitCount, dib.width, row);
      if (EGifPutLine(gif_, row, dib.width) != GIF_OK) result = Failed();
    }
    GetMemAlloc()->Free(row);
    if (result != IMGERR_OK) return result;
    const int closed = EGifCloseFile(gif_, &error);
    // EGifCloseFile frees the handle even when it fails, so it is cleared to keep the destructor
    // from closing it again.
    gif_ = nullptr;
    // Closing writes the end of the file, so a full stream may show up only here.
    return closed == GIF_OK && !writer_.failed ? IMGERR_OK : Failed();
  }

 private:
  ImgError Failed() const { return writer_.failed ? IMGERR_WRITE_FAILED : IMGERR_SAVE_FAILED; }

  Writer writer_;
  GifFileType* gif_ = nullptr;
  ColorMapObject* table_ = nullptr;
};

}  // namespace

ImgError GifCodec::Save(ImgStream* destination, ImgBits* image, ImgLoadOptions* opts, int) {
  if (!image->header || !image->bits) return IMGERR_NO_IMAGE;
  BeginDecode(destination, image, opts, false, true);
  return EndDecode(Encode(*image));
}

ImgError GifCodec::Encode(const ImgBits& image) {
  if (image.header->biBitCount > 8) {
    // The mapped picture has 8 bits, so the nested call goes straight to the encoder and the
    // recursion is one level deep. The picture has to outlive that call.
    IndexedPicture indexed;
    if (ImgError code = MapToOwnPalette(image, &indexed)) return code;
    return Encode(indexed.bits);
  }
  DibView dib;
  if (!ViewDib(image, &dib)) return IMGERR_COLOR_MODE;
  if (dib.width > kMostSide || dib.height > kMostSide) return IMGERR_SAVE_FAILED;
  GifEncoder encoder(stream);
  return encoder.Encode(dib);
}
