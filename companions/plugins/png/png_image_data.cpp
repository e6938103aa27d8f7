/*
 * Collects the payloads of consecutive IDAT chunks into one block, then inflates that block in a
 * single call. GatherImageData reads each payload straight to its final place, has CheckCrc verify
 * it there and asks ParseChunkHeader whether another IDAT follows. The stream stays wherever
 * reading stopped, so a caller that wants to start over has to restore the position itself.
 */
#include "companions/plugins/png/png_image_data.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include <libdeflate.h>

namespace {

constexpr std::uint32_t kMostChunkLength = 0x7FFFFFFF;

std::uint32_t GetBe32(const BYTE* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

bool ReadFully(ImgStream* stream, BYTE* out, std::size_t count) {
  while (count > 0) {
    const INT part = count < (1u << 30) ? static_cast<INT>(count) : (1 << 30);
    const INT got = stream->Read(out, part);
    if (got <= 0) return false;
    out += got;
    count -= static_cast<std::size_t>(got);
  }
  return true;
}

// The chunk's data (already in place) against the CRC that follows it.
bool CheckCrc(ImgStream* stream, const BYTE* data, std::uint32_t length) {
  BYTE stored[4];
  if (!ReadFully(stream, stored, sizeof stored)) return false;
  static const BYTE kType[4] = {'I', 'D', 'A', 'T'};
  // A chunk's CRC covers its type and its data but not its length. The type is a constant here
  // because only IDAT chunks are gathered.
  const std::uint32_t crc = libdeflate_crc32(libdeflate_crc32(0, kType, sizeof kType), data, length);
  return crc == GetBe32(stored);
}

struct DecompressorDeleter {
  void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

}  // namespace

bool ParseChunkHeader(const BYTE* header, const char* type, std::uint32_t* length) {
  *length = GetBe32(header);
  return *length <= kMostChunkLength && std::memcmp(header + 4, type, 4) == 0;
}

bool GatherImageData(ImgStream* stream, std::uint32_t firstLength, std::size_t most, GatheredData* out) {
  const INT size = stream->GetSize(), at = stream->Tell();
  if (size <= 0 || at < 0 || at >= size) return false;
  // Bounds the allocation by what the stream still holds, so a huge length in a chunk header
  // cannot ask for more memory.
  const std::size_t room = std::min(most, static_cast<std::size_t>(size - at));
  out->bytes = MemBlock(room);
  out->size = 0;
  BYTE* const base = out->bytes.get();
  if (!base) return false;
  for (std::uint32_t length = firstLength;;) {
    // Written as a subtraction so that it cannot wrap: size never exceeds room.
    if (length > room - out->size) return false;
    BYTE* const data = base + out->size;
    if (!ReadFully(stream, data, length) || !CheckCrc(stream, data, length)) return false;
    out->size += length;
    // The data may end the file; any other chunk ends the image data.
    BYTE header[8];
    if (!ReadFully(stream, header, sizeof header) || !ParseChunkHeader(header, "IDAT", &length)) return true;
  }
}

bool InflateImageData(const BYTE* in, std::size_t inSize, BYTE* out, std::size_t outSize) {
  // The high four bits are the base-2 logarithm of the window less 8, so 7 means 2^15 = 32768
  // bytes.
  if (inSize < 2 || (in[0] >> 4) != 7) return false;
  std::unique_ptr<libdeflate_decompressor, DecompressorDeleter> inflater(libdeflate_alloc_decompressor());
  if (!inflater) return false;
  std::size_t consumed = 0, produced = 0;
  const libdeflate_result result =
      libdeflate_zlib_decompress_ex(inflater.get(), in, inSize, out, outSize, &consumed, &produced);
  // With a place given for the produced count, libdeflate reports success for short output too, so
  // the size needs its own test.
  return result == LIBDEFLATE_SUCCESS && produced == outSize;
}
