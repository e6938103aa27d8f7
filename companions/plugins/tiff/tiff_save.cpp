// One page: 24-bit colour with the horizontal predictor, or 8-bit palette
// indices with the picture's table (pictures of up to 8 bits per pixel).
#include <algorithm>

#include "companions/plugins/common/dib_view.h"
#include "companions/plugins/common/palette_indices.h"
#include "companions/plugins/common/row_expander.h"
#include "companions/plugins/tiff/tiff_codec.h"
#include "imaging/core/base/mem_alloc.h"

namespace {

// Sets the tags of the single page and stops at the first one refused. The order matters: the
// strip size is worked out from the width, sample layout and compression set before it.
bool SetPage(TIFF* tiff, const DibView& dib, int quality) {
  const bool palette = dib.bitCount <= 8;
  // Quality only picks the method, and both are lossless: 49 gives LZW, 50 gives Deflate.
  const std::uint16_t compression = quality >= kTiffDeflateQuality ? COMPRESSION_ADOBE_DEFLATE : COMPRESSION_LZW;
  bool ok = TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(dib.width)) &&
            TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(dib.height)) &&
            TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8) &&
            TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, palette ? 1 : 3) &&
            TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) &&
            TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, palette ? PHOTOMETRIC_PALETTE : PHOTOMETRIC_RGB) &&
            TIFFSetField(tiff, TIFFTAG_COMPRESSION, compression) &&
            TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tiff, 0));
  // The predictor tag belongs to the LZW and Deflate codecs, so libtiff knows it only once the
  // compression is set. Palette pages go without, as differences between neighbouring indices mean
  // little.
  if (ok && !palette) ok = TIFFSetField(tiff, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
  if (ok && palette) {
    std::uint16_t red[256] = {}, green[256] = {}, blue[256] = {};
    for (int i = 0; i < dib.colorCount; ++i) {
      // The colour map is 16 bits wide; 257 spreads a byte over the full range, so 255 becomes
      // 65535 and 128 becomes 32896. Entries past colorCount stay black.
      red[i] = static_cast<std::uint16_t>(dib.colors[i].rgbRed * 257);
      green[i] = static_cast<std::uint16_t>(dib.colors[i].rgbGreen * 257);
      blue[i] = static_cast<std::uint16_t>(dib.colors[i].rgbBlue * 257);
    }
    // libtiff takes 256 entries per channel because the bits per sample are already 8, and copies
    // them, so local arrays will do.
    ok = TIFFSetField(tiff, TIFFTAG_COLORMAP, red, green, blue);
  }
  return ok;
}

}  // namespace

ImgError TiffCodec::Save(ImgStream* destination, ImgBits* image, ImgLoadOptions* opts, int quality) {
  if (!image->header || !image->bits) return IMGERR_NO_IMAGE;
  BeginDecode(destination, image, opts, false, true);
  return EndDecode(Encode(*image, quality));
}

ImgError TiffCodec::Encode(const ImgBits& image, int quality) {
  DibView dib;
  if (!ViewDib(image, &dib)) return IMGERR_COLOR_MODE;
  TiffFile file;
  if (!file.Open(stream, "w")) return file.WriteFailed() ? IMGERR_WRITE_FAILED : IMGERR_SAVE_FAILED;
  if (!SetPage(file.Get(), dib, quality)) return IMGERR_SAVE_FAILED;
  const bool palette = dib.bitCount <= 8;
  const RowExpander expander(dib, ChannelOrder::Rgb);
  // Three bytes per pixel fit a colour row, and more than fit a palette row of one index per
  // pixel.
  BYTE* row = static_cast<BYTE*>(GetMemAlloc()->Alloc(static_cast<std::size_t>(dib.width) * 3));
  if (!row) return IMGERR_SAVE_NO_MEMORY;
  ImgError result = IMGERR_OK;
  for (int y = 0; y < dib.height && result == IMGERR_OK; ++y) {
    if (palette) {
      UnpackIndices(dib.Row(y), dib.bitCount, dib.width, row);
    } else {
      expander.Expand(dib.Row(y), row);
    }
    // Rows go in order from 0, as compressed strips cannot be written at random.
    if (TIFFWriteScanline(file.Get(), row, static_cast<std::uint32_t>(y), 0) != 1) result = IMGERR_SAVE_FAILED;
  }
  GetMemAlloc()->Free(row);
  // Close runs only when every row was accepted, since compressed data and the directory may still
  // be pending. After a failure the destructor releases the file without flushing.
  if (result == IMGERR_OK && !file.Close()) result = IMGERR_SAVE_FAILED;
  // A refusal by the stream outranks the general save error, whichever library call it surfaced
  // in.
  return file.WriteFailed() ? IMGERR_WRITE_FAILED : result;
}
