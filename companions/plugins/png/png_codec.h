// PNG: every colour type and bit depth is read (interlaced files too;
// transparency composited over white) through libpng, or for files and
// memory with libdeflate inflating the image data at once; pictures of every depth
// are written by our own encoder: per-row filters feeding libdeflate, on as
// many cores as pay.
#pragma once

#include "imaging/formats/codec/img_loader.h"
#include "io/img_stream.h"

struct PngDecoder;
struct PngPlan;
struct RawRowLayout;

class PngCodec final : public ImgLoader {
 public:
  ImgError Load(ImgStream* source, ImgBits* into, ImgLoadOptions* opts) override;
  int ReadInfo(ImgStream* source, ImgBits* info, ImgLoadOptions* opts) override;
  ImgError Save(ImgStream* destination, ImgBits* image, ImgLoadOptions* opts, int quality) override;

 private:
  ImgError Decode(PngDecoder* d);
  ImgError DecodeRows(PngDecoder* d, const PngPlan& plan, int passes, const RawRowLayout* layout);
};
