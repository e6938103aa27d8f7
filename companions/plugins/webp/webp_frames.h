// A WebP file held in memory, decoded into a canvas from the allocator
// (made before any decoding, so that what the allocator refuses is never
// decoded): still files straight into it, animated ones through libwebp's
// animation decoder, which composes their frames. Frames come in order; an
// earlier one starts over.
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
  bool animated = false;
  const char16_t* encoding = u"WebP";
};

class WebpFrames {
 public:
  WebpFrames() = default;
  WebpFrames(const WebpFrames&) = delete;
  WebpFrames& operator=(const WebpFrames&) = delete;
  ~WebpFrames();

  // Reads the whole stream and the file's facts, decoding nothing.
  ImgError Read(ImgStream* stream);
  // Read, then makes the canvas and the decoder.
  ImgError Open(ImgStream* stream);
  bool IsOpen() const { return data_ != nullptr; }
  const WebpFacts& Facts() const { return facts_; }
  // The canvas after frame index as blue, green, red, alpha rows; null when
  // the frame cannot be decoded.
  const BYTE* Frame(int index);

 private:
  bool StartDecoder();
  bool DecodeStill();
  bool DecodeNext();
  void Close();

  BYTE* data_ = nullptr;
  std::size_t size_ = 0;
  WebpFacts facts_;
  WebPAnimDecoder* decoder_ = nullptr;  // animated files only
  BYTE* canvas_ = nullptr;              // after frame decoded_
  std::size_t canvasBytes_ = 0;
  int decoded_ = -1;
};
