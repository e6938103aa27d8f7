/*
 * Shrinks a rectangle by one common factor, after optionally cutting it to a centred square, and
 * writes the result over the box.
 */
#include "imaging/core/base/fit_rect.h"

#include <algorithm>

namespace {

// Crops a picture whose sides differ by at most a third to a centred square,
// when the side that counts still reaches the box.
void CropToSquare(LONG box_side, RECT* rect, LONG* w, LONG* h) {
  // Integer division lets 400 x 300 pass, as 100 * 100 / 300 is 33; left becomes 50 and right 350.
  if (*w > *h && (*w - *h) * 100 / *h <= 33 && *h >= box_side) {
    rect->left = (*w - *h) >> 1;
    rect->right = *h + ((*w - *h) >> 1);
    *w = *h;
  } else if (*w < *h && (*h - *w) * 100 / *w <= 33 && *h >= box_side) {
    rect->top = (*h - *w) >> 1;
    rect->bottom = *w + ((*h - *w) >> 1);
    *h = *w;
  }
}

LONG Round(float product) { return static_cast<LONG>(static_cast<double>(product) + 0.5); }

}  // namespace

void FitRect(SIZE* box, RECT* rect, BYTE allowSquareCrop) {
  const LONG bw = box->cx, bh = box->cy;
  LONG w = rect->right - rect->left, h = rect->bottom - rect->top;
  if (w <= 0 || h <= 0) {
    *box = SIZE{0, 0};
    return;
  }
  if (allowSquareCrop && bw == bh) CropToSquare(bw, rect, &w, &h);
  // Compares long side with long side, whatever the orientation: 400 x 100 in a 100 x 200 box
  // gives min(0.5, 1) = 0.5.
  const float s = std::min(static_cast<float>(std::max(bw, bh)) / static_cast<float>(std::max(w, h)),
                           static_cast<float>(std::min(bw, bh)) / static_cast<float>(std::min(w, h)));
  if (s >= 1.0f) {
    *box = SIZE{w, h};
    return;
  }
  LONG fw = Round(static_cast<float>(w) * s), fh = Round(static_cast<float>(h) * s);
  // A side can still stick out: that 200 x 50 becomes 100 x 25 for a box 100 wide.
  if (fw > bw) {
    fh = static_cast<LONG>(static_cast<float>(bw) * static_cast<float>(fh) / static_cast<float>(fw));
    fw = bw;
  }
  if (fh > bh) {
    fw = static_cast<LONG>(static_cast<float>(bh) * static_cast<float>(fw) / static_cast<float>(fh));
    fh = bh;
  }
  *box = SIZE{fw, fh};
}
