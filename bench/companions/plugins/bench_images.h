// The pictures the codec benchmarks work on, made the same way every run:
// a screenshot (flat colours, window frames, lines of small text) and a
// noisy photo (smooth shapes with sensor-like noise) and a camera photo (the
// same with the noise mostly removed), as 24-bit DIBs.
#pragma once

#include <cstdint>
#include <vector>

#include "imaging/core/base/img_bits.h"

struct BenchImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // bottom-up BGR rows, 4-byte aligned
  BITMAPINFOHEADER header{};
  ImgBits bits{};  // describes pixels (no DIB section behind it)

  std::int64_t Stride() const { return (static_cast<std::int64_t>(width) * 3 + 3) / 4 * 4; }
  const std::uint8_t* Row(int y) const { return pixels.data() + (height - 1 - y) * Stride(); }
};

enum class Picture { Screenshot, Photo, CameraPhoto };

// The result stays put: bits points into it.
const BenchImage& GetBenchImage(Picture picture, int width, int height);
