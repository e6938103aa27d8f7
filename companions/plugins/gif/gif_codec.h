// GIF through giflib: GIF87a and GIF89a, every frame composed onto the
// logical screen as a viewer shows it; a picture of indices when one table
// serves every frame, of colours otherwise. Pictures of up to 8 bits per
// pixel are written as single-frame GIFs.
#pragma once

#include "companions/plugins/gif/gif_canvas.h"
#include "companions/plugins/gif/gif_plan.h"
#include "imaging/formats/codec/img_loader.h"
#include "io/img_stream.h"


class GifCodec final : public ImgLoader {
 public:
  ImgError Load(ImgStream* source, ImgBits* into, ImgLoadOptions* opts) override;
  ImgError LoadFrame(ImgStream* source, ImgBits* into, ImgLoadOptions* opts, int index) override;
  int ReadInfo(ImgStream* source, ImgBits* info, ImgLoadOptions* opts) override;
  ImgError Save(ImgStream* destination, ImgBits* image, ImgLoadOptions* opts, int quality) override;

 private:
  ImgError Plan();
  ImgError Compose(int index);
  ImgError DrawFrame(GifFile& file, const GifFrame& frame);
  ImgError Place();
  ImgError Encode(const ImgBits& image);

  // Kept between frames, so that frame after frame is drawn onto the last.
  GifPlan plan_;
  bool planned_ = false;
  GifCanvas canvas_;
};
