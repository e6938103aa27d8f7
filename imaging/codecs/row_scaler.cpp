/*
 * Carries decoded file rows into an image that may differ in size or depth, picking nearest pixels
 * without averaging. Prepare comes first and chooses the mode: with equal size and depth,
 * RowBuffer lends the image's own rows and Place has nothing to do. Otherwise one work row serves
 * all file rows, so each must be filled and placed before the next is read. Wanted tells the
 * caller which rows it can pass over.
 */
#include "imaging/codecs/row_scaler.h"

#include <algorithm>
#include <cstring>

#include "imaging/codecs/pixel_rows.h"
#include "imaging/core/base/mem_alloc.h"

namespace {

// How a work row of one depth goes into an image of another. Images of 1,
// 2, 4 or 32 bits are not written by placing.
Placing ChoosePlacing(int workBits, int targetBits) {
  if (workBits == 8 && targetBits == 8) return Placing::Copy8;
  if (workBits == 24 && targetBits == 24) return Placing::Copy24;
  if (workBits == 24 && targetBits == 16) return Placing::Pack24To16;
  if (workBits == 32 && targetBits == 24) return Placing::Copy32To24;
  if (workBits == 32 && targetBits == 16) return Placing::Pack32To16;
  // Prepare still succeeds for such a pair, but Place then writes nothing.
  return Placing::None;
}

template <typename T>
T* AllocArray(std::size_t n) {
  return static_cast<T*>(GetMemAlloc()->Alloc(n * sizeof(T)));
}

}  // namespace

bool RowScaler::Prepare(ImgBits* target, int fileWidth, int fileHeight, int workBits) {
  Free();
  target_ = target;
  fileWidth_ = fileWidth;
  fileHeight_ = fileHeight;
  workBits_ = workBits;
  if (!target->header || !target->bits || fileWidth <= 0 || fileHeight <= 0) return false;
  targetWidth_ = target->header->biWidth;
  targetHeight_ = target->header->biHeight;
  targetBits_ = target->header->biBitCount;
  targetStride_ = DibStride(targetWidth_, targetBits_);
  if (targetWidth_ == fileWidth && targetHeight_ == fileHeight && targetBits_ == workBits) return true;

  placing_ = ChoosePlacing(workBits, targetBits_);
  float ratio = static_cast<float>(fileWidth) / static_cast<float>(targetWidth_);
  // Fixed point with 10 fraction bits: 4000 file columns into 1000 give a step of 4096, so column
  // 10 reads 40960 >> 10 = 40.
  columnStep_ = static_cast<std::int64_t>(ratio * 1024);
  // Four bytes a pixel hold any work depth; the spare bytes also cover what PackRow565 reads
  // behind the last 3-byte pixel.
  workRowSize_ = static_cast<std::size_t>(fileWidth) * 4 + 32;
  workRow_ = AllocArray<BYTE>(workRowSize_);
  columnMap_ = AllocArray<int>(static_cast<std::size_t>(targetWidth_));
  if (!workRow_ || !columnMap_) {
    Free();
    return false;
  }
  std::memset(workRow_, 0, workRowSize_);
  for (int i = 0; i < targetWidth_; ++i) {
    columnMap_[i] = static_cast<int>(std::clamp<std::int64_t>((i * columnStep_) >> 10, 0, fileWidth - 1));
  }
  // The ends are pinned to the file's edge columns. Ten columns into four map to 0, 2, 5, 7, and
  // the 7 becomes 9. In an image one column wide the second assignment wins.
  columnMap_[0] = 0;
  columnMap_[targetWidth_ - 1] = fileWidth - 1;
  rowScale_ = 1.0f / ratio;
  return true;
}

void RowScaler::Free() {
  MemAlloc* alloc = GetMemAlloc();
  alloc->Free(workRow_);
  alloc->Free(columnMap_);
  // A null workRow_ also means direct mode, so after a failed Prepare the caller must heed the
  // false result and not ask for rows.
  workRow_ = nullptr;
  columnMap_ = nullptr;
}

BYTE* RowScaler::RowBuffer(int row) const {
  if (workRow_) return workRow_;
  return static_cast<BYTE*>(target_->bits) + row * targetStride_;
}

// The same ratio serves both directions; the first and last rows map onto
// the first and last image rows.
int RowScaler::TargetRow(int row) const {
  if (row <= 0) return 0;
  if (row >= fileHeight_ - 1) return targetHeight_ - 1;
  // The clamp matters when the image's height does not follow the width's ratio.
  return static_cast<int>(std::clamp(static_cast<float>(row) * rowScale_, 0.0f, static_cast<float>(targetHeight_ - 1)));
}

bool RowScaler::Wanted(int row) const {
  if (!workRow_ || row >= fileHeight_ - 1) return true;
  // Of several file rows that share an image row only the last is wanted. At a scale of 0.25 rows
  // 0 to 3 all map to 0, and just row 3 is read, because row 4 maps to 1.
  return TargetRow(row + 1) != TargetRow(row);
}

void RowScaler::Place(int row) const {
  if (!workRow_) return;
  int t = TargetRow(row);
  if (t >= targetHeight_) return;
  BYTE* out = static_cast<BYTE*>(target_->bits) + t * targetStride_;
  // Equal widths need no column map even if heights differ, so whole rows go through the bulk
  // conversions.
  if (targetWidth_ == fileWidth_) {
    PlaceSameWidth(out);
  } else {
    PlaceMapped(out);
  }
}

void RowScaler::PlaceSameWidth(BYTE* out) const {
  int n = targetWidth_;
  switch (placing_) {
    case Placing::Copy8: std::memcpy(out, workRow_, static_cast<std::size_t>(n)); break;
    case Placing::Copy24: std::memcpy(out, workRow_, static_cast<std::size_t>(n) * 3); break;
    case Placing::Pack24To16: PackRow565(workRow_, 3, reinterpret_cast<WORD*>(out), n); break;
    case Placing::Copy32To24: DropFourthBytes(workRow_, out, n); break;
    case Placing::Pack32To16: PackRow565(workRow_, 4, reinterpret_cast<WORD*>(out), n); break;
    case Placing::None: break;
  }
}

void RowScaler::PlaceMapped(BYTE* out) const {
  int n = targetWidth_;
  const int* map = columnMap_;
  const BYTE* in = workRow_;
  auto* out16 = reinterpret_cast<WORD*>(out);
  switch (placing_) {
    case Placing::Copy8:
      for (int i = 0; i < n; ++i) out[i] = in[map[i]];
      break;
    case Placing::Copy24:
      for (int i = 0; i < n; ++i) std::memcpy(out + 3 * i, in + 3 * map[i], 3);
      break;
    case Placing::Pack24To16:
      for (int i = 0; i < n; ++i) out16[i] = Pack565(in + 3 * map[i]);
      break;
    case Placing::Copy32To24:
      // Copying 3 of the 4 bytes drops the unused one.
      for (int i = 0; i < n; ++i) std::memcpy(out + 3 * i, in + 4 * map[i], 3);
      break;
    case Placing::Pack32To16:
      for (int i = 0; i < n; ++i) out16[i] = Pack565(in + 4 * map[i]);
      break;
    case Placing::None: break;
  }
}
