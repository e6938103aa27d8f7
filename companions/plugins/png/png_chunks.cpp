/*
 * Frames data as PNG chunks on a stream: big-endian length, type, data, then a CRC-32 that covers
 * the type and data but not the length. The shorter Chunk overload computes that CRC and hands
 * over to the longer one, which only writes.
 */
#include "companions/plugins/png/png_chunks.h"

#include <libdeflate.h>

#include <cstring>

#include "companions/plugins/common/stream_write.h"

namespace {

constexpr BYTE kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

}  // namespace

std::uint32_t ContinueChunkCrc(std::uint32_t crc, const BYTE* data, std::size_t size) {
  // libdeflate answers a null buffer with the initial value, which would drop
  // what came before.
  return size ? libdeflate_crc32(crc, data, size) : crc;
}

std::uint32_t ChunkCrc(const char* type, const BYTE* data, std::size_t size) {
  return ContinueChunkCrc(libdeflate_crc32(0, type, 4), data, size);
}

bool PngChunkWriter::Signature() { return WriteAll(stream_, kSignature, sizeof kSignature); }

bool PngChunkWriter::Chunk(const char* type, const BYTE* data, std::size_t size) {
  return Chunk(type, data, size, ChunkCrc(type, data, size));
}

bool PngChunkWriter::Chunk(const char* type, const BYTE* data, std::size_t size, std::uint32_t crc) {
  BYTE head[8];
  PutBe32(head, static_cast<std::uint32_t>(size));
  std::memcpy(head + 4, type, 4);
  BYTE tail[4];
  PutBe32(tail, crc);
  // The first failed write skips the rest, so false can mean a chunk is partly written.
  return WriteAll(stream_, head, sizeof head) && WriteAll(stream_, data, size) && WriteAll(stream_, tail, sizeof tail);
}
