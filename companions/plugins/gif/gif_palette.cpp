/*
 * Turns a picture deeper than 8 bits into indices and a 256-colour table made from its own pixels.
 * A 32-bit source goes through a 24-bit copy, then the table is made, the target bitmap is created
 * with it, and the mapper fills in the indices. Each step needs the one before, so the first
 * failure ends the work.
 */
#include "companions/plugins/gif/gif_palette.h"

#include "imaging/core/base/mem_alloc.h"
#include "imaging/processing/img_color_reducer.h"
#include "imaging/processing/img_octree.h"

namespace {

constexpr unsigned kGifColours = 256;

// The octree and the mapper read 16- and 24-bit pixels; 32-bit ones (the
// fourth byte unused) are copied to 24 bits first.
bool CopyTo24(const ImgBits& source, IndexedPicture* copy) {
  // A negative height goes into the copy unchanged, so both bitmaps keep the same row order; only
  // the row count uses the absolute value.
  const LONG width = source.header->biWidth, height = source.header->biHeight;
  if (!GetMemAlloc()->CreateDib(&copy->bits.dib, width, height, 24, nullptr, 0)) return false;
  const LONG rows = height < 0 ? -height : height;
  const auto inStride = DibStride(width, 32), outStride = DibStride(width, 24);
  for (LONG y = 0; y < rows; ++y) {
    const BYTE* in = static_cast<const BYTE*>(source.bits) + y * inStride;
    BYTE* out = static_cast<BYTE*>(copy->bits.bits) + y * outStride;
    for (LONG x = 0; x < width; ++x, in += 4, out += 3) out[0] = in[0], out[1] = in[1], out[2] = in[2];
  }
  return true;
}

}  // namespace

ImgError MapToOwnPalette(const ImgBits& source, IndexedPicture* indexed) {
  // Declared outside the branch because from may point into it until the mapper has run.
  IndexedPicture wide;
  const ImgBits* from = &source;
  if (source.header->biBitCount == 32) {
    if (!CopyTo24(source, &wide)) return IMGERR_SAVE_NO_MEMORY;
    from = &wide.bits;
  }
  RGBQUAD* table = ImgCreatePalette(*from, kGifColours);
  if (!table) return IMGERR_SAVE_NO_MEMORY;
  const bool made = GetMemAlloc()->CreateDib(&indexed->bits.dib, from->header->biWidth, from->header->biHeight, 8,
                                             reinterpret_cast<const DWORD*>(table), kGifColours) != 0;
  // Freed before the result is checked, so that a failed CreateDib doesn't leak the table.
  GetMemAlloc()->Free(table);
  if (!made) return IMGERR_SAVE_NO_MEMORY;
  ImgColorReducerHandle mapper;
  ImgCreateColorReducer(IMG_REDUCER_PALETTE_MAPPING, mapper.Out());
  if (!mapper) return IMGERR_SAVE_NO_MEMORY;
  if (!mapper->Prepare(*from, indexed->bits, kGifColours)) return IMGERR_COLOR_MODE;
  mapper->Run();
  return IMGERR_OK;
}
