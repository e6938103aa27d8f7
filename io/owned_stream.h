// A stream owned for one scope: destroyed through its Destroy operation when
// the scope ends. Out() is the target for a stream factory.
#pragma once

#include "io/img_stream.h"

class OwnedStream {
 public:
  OwnedStream() = default;
  ~OwnedStream() {
    if (stream_) stream_->Destroy();
  }
  OwnedStream(const OwnedStream&) = delete;
  OwnedStream& operator=(const OwnedStream&) = delete;

  ImgStream** Out() { return &stream_; }
  ImgStream* get() const { return stream_; }

 private:
  ImgStream* stream_ = nullptr;
};
