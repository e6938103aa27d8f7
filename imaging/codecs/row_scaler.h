// Fits the rows of a BMP file into the image the decoding sink made, which
// may be narrower or lower (reduced size) or of another depth than the file.
// Rows are numbered bottom-up, as the image holds them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "imaging/core/base/img_bits.h"

enum class Placing { None, Copy8, Copy24, Pack24To16, Copy32To24, Pack32To16 };

class RowScaler {
 public:
  RowScaler() = default;
  RowScaler(const RowScaler&) = delete;
  RowScaler& operator=(const RowScaler&) = delete;
  ~RowScaler() { Free(); }

  // workBits: the depth rows are decoded at (the file's palette depth, 24 for
  // 16- and 24-bit files, 32 for 32-bit files). False when the buffers cannot
  // be had; nothing may then be decoded.
  bool Prepare(ImgBits* target, int fileWidth, int fileHeight, int workBits);
  void Free();

  // Where source row `row` is to be decoded: image row `row` itself when the
  // image has the file's size and depth, else the work row. It holds at
  // least RowCapacity() bytes.
  BYTE* RowBuffer(int row) const;
  std::size_t RowCapacity() const { return workRow_ ? workRowSize_ : static_cast<std::size_t>(targetStride_); }
  bool Direct() const { return workRow_ == nullptr; }

  // Of the source rows that fall on one image row the last one is kept;
  // the others need not be read.
  bool Wanted(int row) const;
  // Converts the work row into its image row (nothing when decoding in place).
  void Place(int row) const;

 private:
  int TargetRow(int row) const;
  void PlaceSameWidth(BYTE* out) const;
  void PlaceMapped(BYTE* out) const;

  ImgBits* target_ = nullptr;
  int targetWidth_ = 0;
  int targetHeight_ = 0;
  int targetBits_ = 0;
  std::int64_t targetStride_ = 0;
  std::size_t workRowSize_ = 0;
  BYTE* workRow_ = nullptr;
  int* columnMap_ = nullptr;  // target column -> source column
  float rowScale_ = 1.0f;     // target rows per source row
  int fileWidth_ = 0;
  int fileHeight_ = 0;
  int workBits_ = 0;
  Placing placing_ = Placing::None;
  std::int64_t columnStep_ = 0;  // source columns per target column, 10 fraction bits
};
