// Run-length encoded BMP pixel data (8-bit and 4-bit). Decoding starts at the
// bottom row (the top one for a top-down file) and follows the codes: a run
// that reaches past the row's end is cut there, a delta moves the position
// right and up (the pixels and rows it passes keep what they held), end of
// bitmap or end of data stops.
#pragma once

#include "imaging/codecs/byte_reader.h"
#include "imaging/codecs/row_scaler.h"

class RleDecoder {
 public:
  // bitCount 8 or 4. topDown: file rows are stored top row first.
  RleDecoder(ByteReader& reader, const RowScaler& rows, int width, int height, int bitCount, bool topDown);

  // Decodes up to the end of the next row. Returns the index (bottom-up)
  // of the row that is complete, or -1 when the picture has ended.
  int NextRow();

 private:
  void StartRow();
  void Fill(int count, BYTE value);
  void CopyAbsolute(int count);
  int RowIndex(int y) const { return topDown_ ? height_ - 1 - y : y; }

  ByteReader& reader_;
  const RowScaler& rows_;
  int width_;
  int height_;
  int bitCount_;
  bool topDown_;
  bool ended_ = false;
  int x_ = 0;
  int y_ = 0;
  BYTE* row_ = nullptr;
};
