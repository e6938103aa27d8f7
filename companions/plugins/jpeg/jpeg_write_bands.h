// A picture encoded as horizontal bands at once, joined into one baseline
// file: every band is a whole JPEG of the same settings whose height is a
// multiple of the MCU height and whose MCUs are exactly one restart
// interval, so the bands' scans join with a restart marker between them
// under the first band's header (its height made the picture's).
#pragma once

#include <cstddef>

#include "imaging/core/base/img_errors.h"
#include "io/img_stream.h"
#include "platform/kernel/types.h"

struct JpegBandPlan {
  int count;  // 1: the picture in one piece, without restart markers
  int rows;   // pixel rows of every band but the last
  unsigned restartInterval;
};

// components: 1 for grey; fullChroma: 4:4:4 (8 x 8 MCUs) instead of 4:2:0
// (16 x 16). Pictures too small to pay for a thread stay in one piece.
JpegBandPlan PlanJpegBands(int width, int height, int components, bool fullChroma, int threads);

struct JpegBandFile {
  BYTE* bytes;
  std::size_t size;
};

// Writes the joined file, a write per band: the first band's height and
// every other band's EOI are changed in place to the picture's height and
// the next restart marker. IMGERR_SAVE_FAILED when a band is not a file as
// the library writes them, IMGERR_WRITE_FAILED on a short write.
ImgError WriteJoinedJpeg(ImgStream* stream, JpegBandFile* bands, int count, int height);
