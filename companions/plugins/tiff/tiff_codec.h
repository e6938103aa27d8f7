// TIFF through libtiff: every page (directory) of strips or tiles, 1 to 16
// bits per sample, grey, palette, RGB(A), CMYK and YCbCr, uncompressed or
// LZW, Deflate, PackBits, JPEG and fax coded, read as colour with alpha
// composited over white (8-bit grey and palette pages as 8-bit pictures). Pictures are written as 24-bit colour or 8-bit
// palette pages, Deflate or LZW compressed.
#pragma once

#include "companions/plugins/tiff/tiff_file.h"
#include "companions/plugins/tiff/tiff_plain.h"
#include "imaging/formats/codec/img_loader.h"
#include "io/img_stream.h"

class TiffCodec final : public ImgLoader {
 public:
  ImgError Load(ImgStream* source, ImgBits* into, ImgLoadOptions* opts) override;
  ImgError LoadFrame(ImgStream* source, ImgBits* into, ImgLoadOptions* opts, int index) override;
  int ReadInfo(ImgStream* source, ImgBits* info, ImgLoadOptions* opts) override;
  ImgError Save(ImgStream* destination, ImgBits* image, ImgLoadOptions* opts, int quality) override;

 private:
  ImgError Decode(TiffFile& file, int index);
  ImgError DecodeRgba(TiffFile& file, int width, int height);
  ImgError DecodePlain(TiffFile& file, const TiffPlain& plain, int width, int height);
  ImgError Place(const std::uint32_t* abgr, int width, int height);
  ImgError Encode(const ImgBits& image, int quality);
};

// Saving at a quality below this gives LZW (the widest read); from it up, Deflate.
constexpr int kTiffDeflateQuality = 50;
