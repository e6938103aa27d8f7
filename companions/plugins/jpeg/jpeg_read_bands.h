// A baseline JPEG decoded in horizontal bands on several threads. The scan
// has to be read from its start for any row, so each thread reads the file
// (held in memory) from the beginning, passes over the rows above its band
// (entropy decoding only, a fraction of the cost) and decodes its own rows
// straight into the bitmap; the pixels are those of a decode in one go.
#pragma once

#include <cstddef>
#include <functional>

#include "companions/plugins/common/row_placer.h"
#include "companions/plugins/jpeg/jpeg_steps.h"

enum class BandsResult { Decoded, Aborted, Failed };

// How many bands pay for an image of this height (1: none).
int JpegBandCount(int height);

// What every band's decoder is set to, as the caller's decoder was.
struct JpegOutput {
  J_COLOR_SPACE space;
  unsigned scaleDenom;  // the DCT reduction, 1 for none
  JDIMENSION width;     // the rows the reduced picture has
  JDIMENSION height;
};

// file: the whole JPEG. Every row goes to placer.Row(y), which must be the
// bitmap's own. Failed for anything out of the ordinary (an error, a
// warning, data that ends early): the caller then decodes in one go, which
// gives the error or the damaged rows exactly as before.
// progress(y) is called on the calling thread after each row of the first band.
BandsResult DecodeJpegBands(const BYTE* file, std::size_t size, const JpegOutput& output, const RowPlacer& placer,
                            int bands, const std::function<void(int)>& progress);
