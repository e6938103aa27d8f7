// A PNG's image data read at once: the IDAT chunks gathered (each CRC
// checked) and inflated by libdeflate into a buffer of the size the header
// implies, several times faster than the library's row-by-row zlib. Only a
// sound stream of exactly that size is accepted; for anything else the
// caller goes back and lets the library read it, so damaged files end as
// they always did.
#pragma once

#include <cstddef>
#include <cstdint>

#include "imaging/core/base/mem_block.h"
#include "io/img_stream.h"

// An 8-byte chunk header of the given four-letter type, with a length the
// format allows (below 2^31).
bool ParseChunkHeader(const BYTE* header, const char* type, std::uint32_t* length);

// The zlib stream of consecutive IDAT chunks, the stream standing at the
// data of the first (firstLength bytes). At most `most` bytes, and never more
// than the stream has left.
struct GatheredData {
  MemBlock bytes;
  std::size_t size = 0;
};
bool GatherImageData(ImgStream* stream, std::uint32_t firstLength, std::size_t most, GatheredData* out);

// Inflates a zlib stream into exactly outSize bytes. Refuses windows below
// 32 KiB, which the library (through zlib) holds to and libdeflate does not.
bool InflateImageData(const BYTE* in, std::size_t inSize, BYTE* out, std::size_t outSize);
