#include "bench/companions/plugins/bench_images.h"

#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <tuple>

namespace {

void Fill(BenchImage& image, int x0, int y0, int x1, int y1, std::uint32_t rgb) {
  for (int y = std::max(0, y0); y < std::min(image.height, y1); ++y) {
    std::uint8_t* row = const_cast<std::uint8_t*>(image.Row(y));
    for (int x = std::max(0, x0); x < std::min(image.width, x1); ++x) {
      row[3 * x] = static_cast<std::uint8_t>(rgb), row[3 * x + 1] = static_cast<std::uint8_t>(rgb >> 8);
      row[3 * x + 2] = static_cast<std::uint8_t>(rgb >> 16);
    }
  }
}

void PaintScreenshot(BenchImage& image) {
  std::mt19937 random(42);
  Fill(image, 0, 0, image.width, image.height, 0x3A6EA5);  // desktop
  const int windows = image.width * image.height / 200000;
  for (int w = 0; w < windows; ++w) {
    const int x = static_cast<int>(random() % image.width), y = static_cast<int>(random() % image.height);
    const int ww = 300 + static_cast<int>(random() % 700), wh = 200 + static_cast<int>(random() % 500);
    Fill(image, x - 1, y - 1, x + ww + 1, y + wh + 1, 0x202020);
    Fill(image, x, y, x + ww, y + 24, w % 2 ? 0x0A246A : 0x7A96DF);
    Fill(image, x, y + 24, x + ww, y + wh, 0xF4F4F4);
    // Lines of text: words of glyph-like strokes.
    for (int line = y + 32; line + 12 < y + wh; line += 16) {
      for (int cx = x + 8; cx + 60 < x + ww;) {
        const int word = 2 + static_cast<int>(random() % 8);
        const std::uint32_t ink = random() % 5 ? 0x101010 : 0xC02020;
        for (int g = 0; g < word; ++g, cx += 7) {
          const unsigned shape = random();
          for (int s = 0; s < 10; ++s) {
            if (shape >> s & 1) Fill(image, cx + s % 5, line + s, cx + s % 5 + 1 + (s & 1), line + s + 1, ink);
          }
        }
        cx += 7;
      }
    }
  }
}

void PaintPhoto(BenchImage& image) {
  std::mt19937 random(7);
  std::normal_distribution<float> noise(0.0f, 6.0f);
  for (int y = 0; y < image.height; ++y) {
    std::uint8_t* row = const_cast<std::uint8_t*>(image.Row(y));
    for (int x = 0; x < image.width; ++x) {
      const float u = static_cast<float>(x) / image.width, v = static_cast<float>(y) / image.height;
      const float base[3] = {90 + 60 * std::sin(6 * u + 2 * v), 120 + 70 * std::cos(5 * v - 3 * u * v),
                             140 + 50 * std::sin(9 * u * v + 1)};
      for (int c = 0; c < 3; ++c) {
        row[3 * x + c] = static_cast<std::uint8_t>(std::clamp(base[c] + noise(random), 0.0f, 255.0f));
      }
    }
  }
}

}  // namespace

const BenchImage& GetBenchImage(Picture picture, int width, int height) {
  static std::map<std::tuple<Picture, int, int>, std::unique_ptr<BenchImage>> made;
  auto& slot = made[{picture, width, height}];
  if (slot) return *slot;
  slot = std::make_unique<BenchImage>();
  BenchImage& image = *slot;
  image.width = width;
  image.height = height;
  image.pixels.assign(static_cast<std::size_t>(image.Stride()) * height, 0);
  picture == Picture::Screenshot ? PaintScreenshot(image) : PaintPhoto(image);
  image.header.biSize = sizeof(BITMAPINFOHEADER);
  image.header.biWidth = width;
  image.header.biHeight = height;
  image.header.biPlanes = 1;
  image.header.biBitCount = 24;
  image.bits.Reset();
  image.bits.header = &image.header;
  image.bits.bits = image.pixels.data();
  return image;
}
