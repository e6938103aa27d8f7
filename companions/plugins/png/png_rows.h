// The rows of an image as a PNG file stores them (before filtering): palette
// images keep their packed indices, everything else becomes 8-bit RGB.
#pragma once

#include <cstddef>

#include "companions/plugins/common/dib_view.h"
#include "companions/plugins/common/row_expander.h"

class PngRows {
 public:
  explicit PngRows(const DibView& dib);

  bool Palette() const { return dib_.bitCount <= 8; }
  int BitDepth() const { return Palette() ? dib_.bitCount : 8; }
  int Width() const { return dib_.width; }
  int Height() const { return dib_.height; }
  std::size_t RowBytes() const { return rowBytes_; }
  // Bytes per complete pixel, the distance the filters look back.
  int FilterUnit() const { return Palette() ? 1 : 3; }
  const DibView& Dib() const { return dib_; }

  // Row y (top-down) into out, RowBytes() long.
  void Row(int y, BYTE* out) const;

 private:
  const DibView& dib_;
  RowExpander expander_;
  std::size_t rowBytes_;
};
