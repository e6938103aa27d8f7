// Read access to the pixels of an image being saved: rows in top-down order,
// and the colour table or channel masks behind its header.
#pragma once

#include <cstdint>

#include "imaging/core/base/img_bits.h"
#include "platform/kernel/types.h"

struct DibView {
  const BYTE* bits = nullptr;
  int width = 0;
  int height = 0;
  int bitCount = 0;
  std::int64_t stride = 0;
  const RGBQUAD* colors = nullptr;  // up to 8 bits per pixel
  int colorCount = 0;
  DWORD masks[3] = {};              // 16 and 32 bits per pixel: red, green, blue

  // Rows are stored bottom-up.
  const BYTE* Row(int y) const { return bits + (height - 1 - y) * stride; }
};

// False when the image has no pixels or a depth no encoder takes.
bool ViewDib(const ImgBits& image, DibView* out);
