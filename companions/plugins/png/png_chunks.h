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
  // crc: the CRC-32 of the type and the data, computed by the caller
  // (ChunkCrc), so that it can be taken on another thread.
  bool Chunk(const char* type, const BYTE* data, std::size_t size, std::uint32_t crc);

 private:
  ImgStream* stream_;
};

// The CRC-32 that a chunk of the type and data carries; ContinueChunkCrc
// adds data that follows.
std::uint32_t ChunkCrc(const char* type, const BYTE* data, std::size_t size);
std::uint32_t ContinueChunkCrc(std::uint32_t crc, const BYTE* data, std::size_t size);

inline void PutBe32(BYTE* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<BYTE>(v >> (24 - 8 * i));
}
