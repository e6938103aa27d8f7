// JPEG through libjpeg-turbo: baseline and progressive, grey, colour and
// CMYK/YCCK (converted to colour) files are read, reduced in the library's
// DCT when a smaller picture is asked for; pictures of every depth are
// written, 4:4:4 from quality 90 up and 4:2:0 below, large ones in bands on
// every core (jpeg_write_bands.h).
#pragma once

#include "imaging/formats/codec/img_loader.h"
#include "io/img_stream.h"

struct JpegDecoder;

class JpegCodec final : public ImgLoader {
 public:
  ImgError Load(ImgStream* source, ImgBits* into, ImgLoadOptions* opts) override;
  int ReadInfo(ImgStream* source, ImgBits* info, ImgLoadOptions* opts) override;
  ImgError Save(ImgStream* destination, ImgBits* image, ImgLoadOptions* opts, int quality) override;

 private:
  ImgError Decode(JpegDecoder* d);
  ImgError Encode(const ImgBits& image, int quality);
  void ChooseScale(JpegDecoder* d) const;
};

// Sharp coloured text on screens survives only full-resolution chroma.
constexpr int kFullChromaQuality = 90;
