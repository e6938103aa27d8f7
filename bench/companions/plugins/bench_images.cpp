/*
 * Paints test pictures from fixed random seeds and keeps each one for the life of the process.
 * GetBenchImage looks up the picture by kind and size, and on the first request sizes the pixels,
 * paints them and then fills in the DIB header and the pointers. The painters share one generator
 * per picture and draw from it in a fixed order, so an added or removed draw changes everything
 * painted after it.
 */
#include "bench/companions/plugins/bench_images.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <tuple>

namespace {

// The rectangle excludes x1 and y1 and is clipped to the image, so callers may pass negative or
// oversized corners. The colour is 0xRRGGBB and is stored blue first: 0x0A246A becomes the bytes
// 6A 24 0A.
void Fill(BenchImage& image, int x0, int y0, int x1, int y1, std::uint32_t rgb) {
  for (int y = std::max(0, y0); y < std::min(image.height, y1); ++y) {
    std::uint8_t* row = const_cast<std::uint8_t*>(image.Row(y));
    for (int x = std::max(0, x0); x < std::min(image.width, x1); ++x) {
      row[3 * x] = static_cast<std::uint8_t>(rgb), row[3 * x + 1] = static_cast<std::uint8_t>(rgb >> 8);
      row[3 * x + 2] = static_cast<std::uint8_t>(rgb >> 16);
    }
  }
}

void PhotoPixels(BenchImage& image, int x0, int y0, int x1, int y1, std::mt19937& random, float noise = 6.0f);

// Glyph-like strokes in a few levels of grey, as antialiased text has.
void PaintText(BenchImage& image, int x0, int y0, int x1, int y1, std::mt19937& random) {
  static const std::uint32_t kInk[] = {0x101010, 0x404040, 0x707070, 0xA0A0A0, 0x2050B0, 0xC02020};
  for (int line = y0 + 4; line + 12 < y1; line += 15) {
    for (int cx = x0 + 6; cx + 40 < x1;) {
      const int word = 2 + static_cast<int>(random() % 9);
      for (int g = 0; g < word; ++g, cx += 7) {
        // One random number makes a glyph: each of its low 20 bits turns on one pixel, at column s
        // % 6 and row s / 2. Bit 13, for example, is column 1, row 6.
        const unsigned shape = random();
        for (int s = 0; s < 20; ++s) {
          if (shape >> s & 1) {
            // Two times in three the ink comes from the four greys alone, otherwise from all six,
            // which adds the blue and the red.
            const std::uint32_t ink = kInk[(s + g) % (random() % 3 ? 4 : 6)];
            Fill(image, cx + s % 6, line + s / 2, cx + s % 6 + 1, line + s / 2 + 1, ink);
          }
        }
      }
      cx += 6;
    }
  }
}

void PaintScreenshot(BenchImage& image) {
  std::mt19937 random(42);
  // Desktop: a vertical gradient.
  for (int y = 0; y < image.height; ++y) {
    // The added term runs from 0 to 95 and lands in the green byte, which reaches at most 0x9F and
    // so never carries into red.
    Fill(image, 0, y, image.width, y + 1, 0x204080 + ((y * 96 / image.height) << 8));
  }
  // Keeps the density of windows about equal at every size: 13 at 1920 x 1080, 55 at 3840 x 2160.
  const int windows = image.width * image.height / 150000;
  for (int w = 0; w < windows; ++w) {
    const int x = static_cast<int>(random() % image.width) - 100, y = static_cast<int>(random() % image.height) - 50;
    const int ww = 400 + static_cast<int>(random() % 800), wh = 250 + static_cast<int>(random() % 500);
    Fill(image, x - 1, y - 1, x + ww + 1, y + wh + 1, 0x202020);
    // The title bar shades by a step per row; at t = 23 it is 0x4F80DD, so no colour byte
    // overflows into the next.
    for (int t = 0; t < 24; ++t) Fill(image, x, y + t, x + ww, y + t + 1, 0x0A246A + t * 0x030405);
    Fill(image, x, y + 24, x + ww, y + wh, w % 3 ? 0xFFFFFF : 0xECE9D8);
    if (w % 4 == 0) {
      PhotoPixels(image, x + 10, y + 34, x + ww / 2, y + wh - 10, random);
      PaintText(image, x + ww / 2 + 10, y + 30, x + ww, y + wh, random);
    } else {
      PaintText(image, x, y + 30, x + ww, y + wh, random);
    }
  }
}

void PhotoPixels(BenchImage& image, int x0, int y0, int x1, int y1, std::mt19937& random, float sigma) {
  std::normal_distribution<float> noise(0.0f, sigma);
  for (int y = std::max(0, y0); y < std::min(image.height, y1); ++y) {
    std::uint8_t* row = const_cast<std::uint8_t*>(image.Row(y));
    for (int x = std::max(0, x0); x < std::min(image.width, x1); ++x) {
      // Measured against the whole image, not the rectangle, so a photo inside a window shows its
      // part of the full-size shapes.
      const float u = static_cast<float>(x) / image.width, v = static_cast<float>(y) / image.height;
      const float base[3] = {90 + 60 * std::sin(6 * u + 2 * v), 120 + 70 * std::cos(5 * v - 3 * u * v),
                             140 + 50 * std::sin(9 * u * v + 1)};
      for (int c = 0; c < 3; ++c) {
        // Clamped first, because converting a float outside 0 to 255 to a byte is undefined.
        row[3 * x + c] = static_cast<std::uint8_t>(std::clamp(base[c] + noise(random), 0.0f, 255.0f));
      }
    }
  }
}

// Noise of a small sensor (sigma 6), or what a camera leaves after its own
// noise reduction (sigma 2).
void PaintPhoto(BenchImage& image, float sigma) {
  std::mt19937 random(7);
  PhotoPixels(image, 0, 0, image.width, image.height, random, sigma);
}

}  // namespace

const BenchImage& GetBenchImage(Picture picture, int width, int height) {
  static std::map<std::tuple<Picture, int, int>, std::unique_ptr<BenchImage>> made;
  // A missing key gives a null pointer, which marks a picture not yet made. Holding it by pointer
  // keeps its address fixed, as bits points into it. There is no lock, so call from one thread at
  // a time.
  auto& slot = made[{picture, width, height}];
  if (slot) return *slot;
  slot = std::make_unique<BenchImage>();
  BenchImage& image = *slot;
  image.width = width;
  image.height = height;
  image.pixels.assign(static_cast<std::size_t>(image.Stride()) * height, 0);
  if (picture == Picture::Screenshot) {
    PaintScreenshot(image);
  } else {
    PaintPhoto(image, picture == Picture::Photo ? 6.0f : 2.0f);
  }
  image.header.biSize = sizeof(BITMAPINFOHEADER);
  image.header.biWidth = width;
  // A positive height means bottom-up rows, the order Row() assumes.
  image.header.biHeight = height;
  image.header.biPlanes = 1;
  image.header.biBitCount = 24;
  image.bits.Reset();
  image.bits.header = &image.header;
  image.bits.bits = image.pixels.data();
  return image;
}
