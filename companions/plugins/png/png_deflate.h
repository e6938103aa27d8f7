// The image data of a PNG file: filtered rows as one zlib stream. The rows
// are cut into bands (a few per thread) that threads filter and compress;
// each band but the last ends with an empty stored block (a sync flush), so
// the bands' deflate data join into one stream, whose Adler-32 is combined
// from the bands'.
#pragma once

#include <cstddef>

#include "companions/plugins/png/png_rows.h"

struct ZlibData {
  BYTE* bytes;  // from the current MemAlloc; the caller frees it
  std::size_t size;
};

// threads: how many work at once (0: one per processor); level: libdeflate's.
bool CompressPngRows(const PngRows& rows, int threads, int level, ZlibData* out);

// Adler-32 of two pieces joined, from each piece's and the second's length.
std::uint32_t Adler32Combine(std::uint32_t first, std::uint32_t second, std::size_t secondLength);
