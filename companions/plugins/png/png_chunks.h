// PNG file framing: the signature and chunks (length, type, data, CRC-32).
#pragma once

#include <cstddef>
#include <cstdint>

#include "io/img_stream.h"

class PngChunkWriter {
 public:
  explicit PngChunkWriter(ImgStream* stream) : stream_(stream) {}

  bool Signature();
  // type: four letters, e.g. "IHDR".
  bool Chunk(const char* type, const BYTE* data, std::size_t size);
  // The zlib stream as IDAT chunks of bounded size.
  bool ImageData(const BYTE* data, std::size_t size);

 private:
  ImgStream* stream_;
};

inline void PutBe32(BYTE* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<BYTE>(v >> (24 - 8 * i));
}
