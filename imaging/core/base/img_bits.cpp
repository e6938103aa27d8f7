/*
 * Resets the record to a known state without freeing anything, so ReleasePixels must hand the DIB
 * back before its pointers are cleared.
 */
#include "imaging/core/base/img_bits.h"

void ImgBits::Reset() {
  size = sizeof(ImgBits);
  flags = 0;
  encoding[0] = 0;
  origWidth = origHeight = origBitCount = 0;
  frameCount = 1;
  reserved1 = 0;
  dib = DibDesc{};
}

void ImgBits::ReleasePixels() {
  if (bitmap) GetMemAlloc()->FreeDib(&dib);
  Reset();
}

void ImgBits::SetEncoding(const char16_t* text) {
  std::size_t i = 0;
  for (; text[i] && i + 1 < std::size(encoding); ++i) encoding[i] = text[i];
  encoding[i] = 0;
}
