// WebP through libwebp: lossy, lossless, with alpha (composited over white)
// and animated (every frame composed on the canvas as the library's
// animation decoder gives it). Pictures of every depth are written lossy
// at the save quality, or lossless at quality 100.
#pragma once

#include "companions/plugins/webp/webp_frames.h"
#include "imaging/formats/codec/img_loader.h"
#include "io/img_stream.h"

// The save quality that asks for a lossless file.
constexpr int kWebpLosslessQuality = 100;

class WebpCodec final : public ImgLoader {
 public:
  ImgError Load(ImgStream* source, ImgBits* into, ImgLoadOptions* opts) override;
  ImgError LoadFrame(ImgStream* source, ImgBits* into, ImgLoadOptions* opts, int index) override;
  int ReadInfo(ImgStream* source, ImgBits* info, ImgLoadOptions* opts) override;
  ImgError Save(ImgStream* destination, ImgBits* image, ImgLoadOptions* opts, int quality) override;

 private:
  ImgError Place(const BYTE* bgra);
  ImgError Encode(const ImgBits& image, int quality);

  // The file's bytes and the decoder stay between frames.
  WebpFrames frames_;
};
