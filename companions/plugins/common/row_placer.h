// Puts the rows a decoder produces (top-down, at the source's size) into the
// bitmap the decoding sink made, which may be smaller (fitted to a requested
// size, or reduced for lack of memory) and, for colour, 16-bit 5-6-5 instead
// of 24-bit. Without either difference rows are decoded straight into the
// bitmap.
#pragma once

#include <cstddef>
#include <cstdint>

#include "imaging/core/base/img_bits.h"

// What the decoder writes per pixel.
enum class RowFormat {
  Bgr24,   // blue, green, red
  Index8,  // one palette index or grey level per byte
  Packed,  // 1 or 4 bits per pixel, packed as the bitmap packs them
};

class RowPlacer {
 public:
  RowPlacer() = default;
  RowPlacer(const RowPlacer&) = delete;
  RowPlacer& operator=(const RowPlacer&) = delete;
  ~RowPlacer();

  // False when the work buffers cannot be had, or the target cannot take
  // rows of this format (a packed source needs a bitmap of its own size).
  bool Prepare(ImgBits* target, int sourceWidth, int sourceHeight, RowFormat format);

  // Where source row y is to be decoded.
  BYTE* Row(int y) const;
  // Rows are decoded straight into the bitmap (and stay there).
  bool Direct() const { return workRow_ == nullptr; }
  // Source rows that land on no bitmap row of their own need no placing.
  bool Wanted(int y) const;
  // Moves row y into the bitmap (nothing when it was decoded in place).
  void Place(int y) const;

 private:
  BYTE* TargetRow(int targetY) const;
  int TargetY(int y) const;

  ImgBits* target_ = nullptr;
  RowFormat format_ = RowFormat::Bgr24;
  int sourceWidth_ = 0;
  int sourceHeight_ = 0;
  int targetWidth_ = 0;
  int targetHeight_ = 0;
  int targetBits_ = 0;
  std::int64_t targetStride_ = 0;
  BYTE* workRow_ = nullptr;    // null: rows go straight into the bitmap
  int* columns_ = nullptr;     // target column -> source column
};
