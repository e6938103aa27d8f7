// The encoder's row filters: for each row the cheapest of None, Sub, Up,
// Average and Paeth by the sum of absolute differences (bytes taken as
// signed), the usual choice that keeps deflate's input small. Encoding
// depends only on the raw rows, so every byte is computed independently and
// the loops run 16 bytes at a time.
#pragma once

#include <cstddef>

#include "platform/kernel/types.h"

// PNG filter types.
enum PngFilter : BYTE { kFilterNone, kFilterSub, kFilterUp, kFilterAverage, kFilterPaeth, kFilterCount };

class RowFilter {
 public:
  // bytes: length of a row; unit: bytes per pixel (at least 1); adaptive:
  // false writes every row unfiltered (palette and sub-byte images).
  RowFilter(std::size_t bytes, int unit, bool adaptive, BYTE* scratch);
  // Bytes of scratch memory the constructor needs (the zeros above the first row).
  static std::size_t ScratchBytes(std::size_t bytes) { return bytes; }

  // Writes the filter type and the filtered row (bytes + 1) to out. previous
  // is the raw row above, or null for the first row.
  void Filter(const BYTE* row, const BYTE* previous, BYTE* out) const;

 private:
  std::size_t bytes_;
  int unit_;
  bool adaptive_;
  BYTE* scratch_;  // a row of zeros
};
