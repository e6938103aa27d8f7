// A WebP file held in memory and libwebp's animation decoder over it, which
// composes the frames of animated files onto the canvas (still files are
// one frame of it). Frames come in order; an earlier one starts over.
#pragma once

#include <webp/decode.h>
#include <webp/demux.h>

#include "imaging/core/base/img_errors.h"
#include "io/img_stream.h"
#include "platform/kernel/types.h"

struct WebpFacts {
  int width = 0;   // of the canvas
  int height = 0;
  int frameCount = 0;
  bool alpha = false;
  const char16_t* encoding = u"WebP";
};

class WebpFrames {
 public:
  WebpFrames() = default;
  WebpFrames(const WebpFrames&) = delete;
  WebpFrames& operator=(const WebpFrames&) = delete;
  ~WebpFrames();

  // Reads the whole stream and checks the file's facts.
  ImgError Open(ImgStream* stream);
  bool IsOpen() const { return data_ != nullptr; }
  const WebpFacts& Facts() const { return facts_; }
  // The canvas after frame index as blue, green, red, alpha rows; null when
  // the frame cannot be decoded.
  const BYTE* Frame(int index);

 private:
  bool StartDecoder();
  void Close();

  BYTE* data_ = nullptr;
  std::size_t size_ = 0;
  WebpFacts facts_;
  WebPAnimDecoder* decoder_ = nullptr;
  const BYTE* canvas_ = nullptr;  // the decoder's, after frame decoded_
  int decoded_ = -1;
};
