// Pages stored the way bitmap rows are made from (8 bits per sample in one
// plane: grey, palette or colour without alpha, in strips, not JPEG, rows
// top-down) are read row by row without libtiff's RGBA conversion, as
// 8-bit grey or palette pictures or 24-bit colour.
#pragma once

#include <tiffio.h>

#include "companions/plugins/common/row_placer.h"
#include "platform/kernel/types.h"

struct TiffPlain {
  RowFormat format = RowFormat::Bgr24;  // Index8 for grey and palette
  int bitmapBits = 24;
  DWORD colors[256] = {};
  int colorCount = 0;
};

// False when the page needs the RGBA conversion.
bool PlainLayout(TIFF* tiff, TiffPlain* plain);
// One stored row in the placed format; out holds width pixels of it.
void PlainRow(const TiffPlain& plain, const BYTE* stored, int width, BYTE* out);
