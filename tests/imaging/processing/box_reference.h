// The box scaler written plainly from its rules, channel by channel, with
// an exact integer division: the reference the scaler (whose division goes
// through a corrected reciprocal) is compared with bit for bit.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "imaging/processing/img_scaler.h"
#include "imaging/processing/scaler_pixels.h"

// Averages source boxes of step by step pixels by adding weighted channel values into one row of
// sums and dividing by the box area. A first pass finds where each box ends across the columns,
// and the row loop applies the same rule downwards. A source row that crosses a box edge is split
// between the current sums and the next ones, after which the two buffers change places. Weights
// are in units of 1/512.
template <int SrcBits, int DstBits>
void ReferenceBoxScale(const ImgScaleRegion& src, const ImgScaleRegion& dst, double zoom, const RGBQUAD* colors,
                       const z::scaling::Tables& tables, const std::uint8_t* source, std::uint8_t* destination) {
  using z::scaling::ReadPixel;
  // Enlargement is held to a step of 1, so a box is never smaller than a source pixel.
  const double step = std::max(1.0, 1.0 / zoom);
  std::vector<int> weights(src.columns);
  int completed = 0;
  double t = step - 1;
  for (int i = 0; i < src.columns; ++i) {
    if (i < t) {
      weights[i] = -1;
    } else {
      // A value from 0 to 511 is the share of this pixel lying beyond the box edge, and -1 marks a
      // pixel wholly inside. With step 2.5, t starts at 1.5: pixels 0 and 1 get -1, pixel 2 gets
      // 256, and pixel 4 gets 0, ending its box with nothing carried over.
      weights[i] = static_cast<int>((i - t) * 512);
      t += step;
      ++completed;
    }
  }
  const bool partial = completed < dst.columns;
  // This is the full weight of a box: step 2 gives 2048, and four pixels of 100 sum to 204800,
  // which divides back to 100.
  const std::int64_t area = static_cast<std::int64_t>(step * step * 512 + 0.5);
  // The pixel that ends a box also adds to the element after it, so the sums need room beyond the
  // last completed column.
  const std::size_t elements = std::max<std::size_t>(completed, dst.columns) + 2;
  std::vector<std::int64_t> rowA(3 * elements), rowB(3 * elements);
  std::int64_t* cur = rowA.data();
  std::int64_t* nxt = rowB.data();
  auto mean = [&](std::int64_t sum) {
    // Adding half the area rounds to nearest with halves going up: at step 2, values summing to
    // 402 average 100.5 and give 101.
    return static_cast<unsigned>(std::min<std::int64_t>((sum + area / 2) / area, 255));
  };
  auto write = [&](std::uint8_t* at, const std::int64_t* e) {
    z::scaling::WritePixel<DstBits>(at, tables, mean(e[2]), mean(e[1]), mean(e[0]));
  };
  const int cs = SrcBits >= 8 ? SrcBits / 8 : 1;
  std::uint8_t* rowStart = destination + dst.baseOffset;
  t = step - 1;
  int rows = 0;
  for (int r = 0; r < src.rows; ++r) {
    const std::uint8_t* row = source + static_cast<std::int64_t>(src.firstRow + r) * src.rowStep;
    const bool writes = rows < dst.rows;
    int e = 0, column = 0;
    if (r < t) {
      for (int i = 0; i < src.columns; ++i) {
        const auto c = ReadPixel<SrcBits>(row, std::int64_t{src.firstColumn + i} * cs, colors);
        const unsigned ch[3] = {c.blue, c.green, c.red};
        const int w = weights[i];
        for (int k = 0; k < 3; ++k) {
          if (w < 0) {
            cur[3 * e + k] += 512 * std::int64_t{ch[k]};
          } else {
            cur[3 * e + k] += (512 - w) * std::int64_t{ch[k]};
            cur[3 * e + 3 + k] += w * std::int64_t{ch[k]};
          }
        }
        if (w >= 0) ++e;
      }
      continue;
    }
    // The row is split at the box's lower edge: l parts belong to the current sums and a parts to
    // the next, together 512.
    const std::int64_t a = static_cast<std::int64_t>((r - t) * 512), l = 512 - a;
    for (int i = 0; i < src.columns; ++i) {
      const auto c = ReadPixel<SrcBits>(row, std::int64_t{src.firstColumn + i} * cs, colors);
      const std::int64_t ch[3] = {c.blue, c.green, c.red};
      const std::int64_t w = weights[i];
      for (int k = 0; k < 3; ++k) {
        if (w < 0) {
          cur[3 * e + k] += ch[k] * l;
          nxt[3 * e + k] += ch[k] * a;
        } else {
          // Two weights of 512 multiply here, so the shift by 9 returns to the common scale. Each
          // term is truncated on its own; shifting a combined sum instead could change the last
          // bit.
          cur[3 * e + k] += ((512 - w) * ch[k] * l) >> 9;
          nxt[3 * e + k] += ((512 - w) * ch[k] * a) >> 9;
          cur[3 * e + 3 + k] += (w * ch[k] * l) >> 9;
          // Assigned, not added: nxt still holds the sums of an earlier box row, and this is the
          // first touch of that element in the pass.
          nxt[3 * e + 3 + k] = (w * ch[k] * a) >> 9;
        }
      }
      if (w < 0) continue;
      if (writes && column < dst.columns) write(rowStart + std::ptrdiff_t{column} * dst.columnStep, cur + 3 * e);
      ++column;
      ++e;
    }
    if (partial && writes && column < dst.columns) write(rowStart + std::ptrdiff_t{column} * dst.columnStep, cur + 3 * e);
    // Element 0 has no pixel before it to assign it, so it alone must be cleared before the buffer
    // is used again.
    cur[0] = cur[1] = cur[2] = 0;
    std::swap(cur, nxt);
    rowStart += dst.rowStep;
    t += step;
    ++rows;
  }
  // The source ran out before the last box row was complete, so what has been gathered is written,
  // still divided by the full area.
  if (rows < dst.rows) {
    for (int j = 0; j < dst.columns; ++j) write(rowStart + std::ptrdiff_t{j} * dst.columnStep, cur + 3 * j);
  }
}
