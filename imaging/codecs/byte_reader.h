// Reads a stream a chunk at a time for decoders that take their codes byte
// by byte. It reads ahead of what it hands out, so the stream's position is
// not that of the last byte taken.
#pragma once

#include <cstring>

#include "io/img_stream.h"

class ByteReader {
 public:
  explicit ByteReader(ImgStream* stream) : stream_(stream) {}

  bool Next(BYTE& out) {
    if (pos_ == end_ && !Refill()) return false;
    out = buffer_[pos_++];
    return true;
  }

  // n bytes into out; false (with what there was copied) when the data ends.
  bool Take(BYTE* out, int n) {
    while (n > 0) {
      if (pos_ == end_ && !Refill()) return false;
      int part = n < end_ - pos_ ? n : end_ - pos_;
      std::memcpy(out, buffer_ + pos_, static_cast<std::size_t>(part));
      pos_ += part;
      out += part;
      n -= part;
    }
    return true;
  }

  bool Skip(int n) {
    while (n > 0) {
      if (pos_ == end_ && !Refill()) return false;
      int part = n < end_ - pos_ ? n : end_ - pos_;
      pos_ += part;
      n -= part;
    }
    return true;
  }

 private:
  bool Refill() {
    pos_ = 0;
    end_ = stream_->Read(buffer_, kChunk);
    if (end_ < 0) end_ = 0;
    return end_ > 0;
  }

  static constexpr int kChunk = 4096;
  ImgStream* stream_;
  BYTE buffer_[kChunk];
  int pos_ = 0;
  int end_ = 0;
};
