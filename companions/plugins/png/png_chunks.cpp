#include "companions/plugins/png/png_chunks.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstring>

#include "companions/plugins/common/stream_write.h"

namespace {

constexpr std::size_t kImageDataChunk = 1 << 20;
constexpr BYTE kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

}  // namespace

bool PngChunkWriter::Signature() { return WriteAll(stream_, kSignature, sizeof kSignature); }

bool PngChunkWriter::Chunk(const char* type, const BYTE* data, std::size_t size) {
  BYTE head[8];
  PutBe32(head, static_cast<std::uint32_t>(size));
  std::memcpy(head + 4, type, 4);
  std::uint32_t crc = libdeflate_crc32(0, head + 4, 4);
  // libdeflate answers a null buffer with the initial value, which would drop
  // the type's CRC from empty chunks such as IEND.
  if (size) crc = libdeflate_crc32(crc, data, size);
  BYTE tail[4];
  PutBe32(tail, crc);
  return WriteAll(stream_, head, sizeof head) && WriteAll(stream_, data, size) && WriteAll(stream_, tail, sizeof tail);
}

bool PngChunkWriter::ImageData(const BYTE* data, std::size_t size) {
  for (std::size_t at = 0; at < size; at += kImageDataChunk) {
    if (!Chunk("IDAT", data + at, std::min(kImageDataChunk, size - at))) return false;
  }
  return true;
}
