// The image data of a PNG file: filtered rows as one zlib stream, written as
// IDAT chunks. The rows are cut into bands that threads filter and compress
// at once; each band but the last ends with an empty stored block (a sync
// flush), so that the bands' deflate data join into one stream, whose
// Adler-32 is combined from the bands'. Each band goes out as its own chunk
// as soon as the bands before it have, so memory stays bounded: a band's
// input per thread and the output of a few bands waiting for their turn.
#pragma once

#include <cstddef>
#include <cstdint>

#include "companions/plugins/png/png_chunks.h"
#include "companions/plugins/png/png_rows.h"
#include "imaging/core/base/img_errors.h"

// threads: how many work at once (0: one per processor the process may use).
// IMGERR_WRITE_FAILED when a chunk could not be written,
// IMGERR_SAVE_NO_MEMORY when a buffer could not be had.
ImgError WritePngImageData(const PngRows& rows, int threads, PngChunkWriter* out);

// Rows per band for rows of that many bytes (the last band may be shorter).
int PngBandRows(std::size_t rowBytes);

// Adler-32 of two pieces joined, from each piece's and the second's length.
std::uint32_t Adler32Combine(std::uint32_t first, std::uint32_t second, std::size_t secondLength);
