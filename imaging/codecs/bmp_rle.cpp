/*
 * Decodes RLE codes into row buffers lent by the RowScaler, one picture row per NextRow call. The
 * position outlives the call, so a delta that leaves a row also sets the column where the next one
 * starts. A returned row has to be placed before the next call, which may clear and reuse the same
 * work row.
 */
#include "imaging/codecs/bmp_rle.h"

#include <algorithm>
#include <cstring>

namespace {

inline void SetNibble(BYTE* row, int x, BYTE value) {
  BYTE& b = row[x >> 1];
  b = (x & 1) ? static_cast<BYTE>((b & 0xF0) | (value & 0x0F)) : static_cast<BYTE>((b & 0x0F) | (value << 4));
}

}  // namespace

RleDecoder::RleDecoder(ByteReader& reader, const RowScaler& rows, int width, int height, int bitCount, bool topDown)
    : reader_(reader), rows_(rows), width_(width), height_(height), bitCount_(bitCount), topDown_(topDown) {}

void RleDecoder::StartRow() {
  row_ = rows_.RowBuffer(RowIndex(y_));
  // A work row stands for a fresh image row: what a delta passes stays 0.
  if (!rows_.Direct()) std::memset(row_, 0, rows_.RowCapacity());
}

int RleDecoder::NextRow() {
  if (ended_ || y_ >= height_) return -1;
  StartRow();
  const int y = y_;
  // Data that stops inside a row still yields that row as far as it was decoded; the next call
  // returns -1.
  auto endOfData = [&] {
    ended_ = true;
    return RowIndex(y);
  };
  for (;;) {
    BYTE count;
    BYTE code;
    if (!reader_.Next(count)) return endOfData();
    if (count > 0) {
      if (!reader_.Next(code)) return endOfData();
      Fill(count, code);
      continue;
    }
    if (!reader_.Next(code)) return endOfData();
    switch (code) {
      case 0:  // end of line
        x_ = 0;
        y_ = y + 1;
        return RowIndex(y);
      case 1:  // end of bitmap
        return endOfData();
      case 2: {  // delta: right by d[0], up by d[1]
        BYTE d[2];
        if (!reader_.Take(d, 2)) return endOfData();
        x_ = std::min(x_ + d[0], width_);
        // A purely horizontal delta stays in this row. With y 5 and d[1] = 3 this call finishes
        // row 5 and the next one decodes row 8.
        if (d[1] == 0) continue;
        y_ = y + d[1];
        return RowIndex(y);
      }
      default:
        CopyAbsolute(code);
        if (ended_) return RowIndex(y);
        continue;
    }
  }
}

void RleDecoder::Fill(int count, BYTE value) {
  int n = std::min(count, width_ - x_);
  if (bitCount_ == 8) {
    std::memset(row_ + x_, value, static_cast<std::size_t>(n));
  } else {
    // The run's first pixel takes the high nibble whatever its column: 0x12 at column 3 puts 1
    // there and 2 in column 4.
    BYTE nibbles[2] = {static_cast<BYTE>(value >> 4), static_cast<BYTE>(value & 0x0F)};
    for (int k = 0; k < n; ++k) SetNibble(row_, x_ + k, nibbles[k & 1]);
  }
  x_ += n;
}

void RleDecoder::CopyAbsolute(int count) {
  int n = std::min(count, width_ - x_);
  if (bitCount_ == 8) {
    // Absolute runs are padded to an even number of bytes.
    bool ok = reader_.Take(row_ + x_, n) && reader_.Skip(count - n + (count & 1));
    x_ += n;
    ended_ = !ok;
    return;
  }
  // Five pixels take 3 bytes and 1 of padding; the largest count, 255, fills packed exactly.
  int bytes = (count + 1) / 2;
  BYTE packed[128] = {};
  bool ok = reader_.Take(packed, bytes) && reader_.Skip(bytes & 1);
  for (int k = 0; k < n; ++k) SetNibble(row_, x_ + k, (k & 1) ? packed[k >> 1] & 0x0F : packed[k >> 1] >> 4);
  x_ += n;
  ended_ = !ok;
}
