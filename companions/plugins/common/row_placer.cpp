/*
 * Moves decoded rows into a bitmap that may be smaller or of another depth than the source.
 * Prepare decides the mode: with equal size and depth no work row is allocated, and Row hands out
 * bitmap memory directly. Otherwise a decoder fills the work row, and Place picks the kept columns
 * and converts them. A null workRow_ marks the direct mode throughout, so Prepare has to succeed
 * before the other calls.
 */
#include "companions/plugins/common/row_placer.h"

#include "imaging/core/base/mem_alloc.h"

namespace {

int BytesPerPixel(RowFormat format) { return format == RowFormat::Bgr24 ? 3 : 1; }

WORD Pack565(const BYTE* bgr) {
  // Keeps the top 5, 6 and 5 bits: pure red (0, 0, 255 in bgr) becomes 0xF800.
  return static_cast<WORD>(((bgr[2] >> 3) << 11) | ((bgr[1] >> 2) << 5) | (bgr[0] >> 3));
}

}  // namespace

RowPlacer::~RowPlacer() {
  GetMemAlloc()->Free(workRow_);
  GetMemAlloc()->Free(columns_);
}

bool RowPlacer::Prepare(ImgBits* target, int sourceWidth, int sourceHeight, RowFormat format) {
  target_ = target;
  format_ = format;
  sourceWidth_ = sourceWidth;
  sourceHeight_ = sourceHeight;
  targetWidth_ = target->header->biWidth;
  targetHeight_ = target->header->biHeight;
  targetBits_ = target->header->biBitCount;
  targetStride_ = DibStride(targetWidth_, targetBits_);

  const bool sameSize = targetWidth_ == sourceWidth && targetHeight_ == sourceHeight;
  const bool sameDepth = format == RowFormat::Packed || targetBits_ == 8 * BytesPerPixel(format);
  if (format == RowFormat::Packed && !sameSize) return false;
  if (sameSize && sameDepth) return true;
  // Rows can be thinned out but not repeated, so a larger bitmap is refused.
  if (targetWidth_ > sourceWidth || targetHeight_ > sourceHeight) return false;

  MemAlloc* memory = GetMemAlloc();
  workRow_ = static_cast<BYTE*>(memory->Alloc(static_cast<std::size_t>(sourceWidth) * BytesPerPixel(format)));
  columns_ = static_cast<int*>(memory->Alloc(sizeof(int) * static_cast<std::size_t>(targetWidth_)));
  if (!workRow_ || !columns_) return false;
  for (int x = 0; x < targetWidth_; ++x) {
    // From 100 columns to 40, column 1 takes source column 2 and column 39 takes 97. The product
    // is 64-bit so that wide pictures don't overflow it.
    columns_[x] = static_cast<int>(std::int64_t{x} * sourceWidth / targetWidth_);
  }
  return true;
}

BYTE* RowPlacer::TargetRow(int targetY) const {
  return static_cast<BYTE*>(target_->bits) + (targetHeight_ - 1 - targetY) * targetStride_;
}

int RowPlacer::TargetY(int y) const { return static_cast<int>(std::int64_t{y} * targetHeight_ / sourceHeight_); }

BYTE* RowPlacer::Row(int y) const { return workRow_ ? workRow_ : TargetRow(y); }

// The first source row of each bitmap row is the one kept.
bool RowPlacer::Wanted(int y) const { return !workRow_ || y == 0 || TargetY(y) != TargetY(y - 1); }

void RowPlacer::Place(int y) const {
  if (!workRow_ || !Wanted(y)) return;
  BYTE* out = TargetRow(TargetY(y));
  const BYTE* in = workRow_;
  if (format_ == RowFormat::Index8) {
    for (int x = 0; x < targetWidth_; ++x) out[x] = in[columns_[x]];
  } else if (targetBits_ == 24) {
    for (int x = 0; x < targetWidth_; ++x, out += 3) {
      const BYTE* p = in + 3 * columns_[x];
      out[0] = p[0], out[1] = p[1], out[2] = p[2];
    }
  } else {
    auto* pixels = reinterpret_cast<WORD*>(out);
    for (int x = 0; x < targetWidth_; ++x) pixels[x] = Pack565(in + 3 * columns_[x]);
  }
}
