// Scaled, turned copies and renderer drawings with parameters from the
// fuzzer: zooms, angles, rectangles, view sizes and positions, pictures
// down to 1 x 1 at every depth. Sizes stay small so each run is quick.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "imaging/core/image.h"
#include "imaging/processing/img_color_adjust.h"
#include "imaging/processing/img_renderer.h"

namespace {

// Reads the fuzzer's bytes as parameters; zeros once they run out.
class Bytes {
 public:
  Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  // The first byte read is the highest: 0x01 then 0x02 gives 258 for a count of 2. Up to four
  // bytes fit the result. Missing bytes still shift in zeros, so a lone last 0x01 gives 256.
  std::uint32_t Next(int count = 1) {
    std::uint32_t v = 0;
    for (int i = 0; i < count; ++i) v = v << 8 | (at_ < size_ ? data_[at_++] : 0);
    return v;
  }
  // Both ends are included. For -14 to -6 there are nine values, so a raw 20 gives 20 % 9 = 2 and
  // the result -12. Once the input has run out the result is low.
  int Between(int low, int high) { return low + static_cast<int>(Next(2) % static_cast<unsigned>(high - low + 1)); }
  // Does not advance at_, so the bytes that fill the picture are read again as parameters
  // afterwards.
  const std::uint8_t* Rest(std::size_t* size) const {
    *size = size_ - at_;
    return data_ + at_;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// The entry point picks with % 6, which must match the number of entries here.
constexpr int kDepths[] = {1, 4, 8, 16, 24, 32};

void FillPicture(Image& image, const Bytes& bytes) {
  std::size_t size = 0;
  const std::uint8_t* rest = bytes.Rest(&size);
  auto* pixels = static_cast<std::uint8_t*>(image.bits.bits);
  const std::size_t total = static_cast<std::size_t>(image.stride) * image.bits.header->biHeight;
  // The remaining input repeats over the whole block, row padding included. With nothing left, a
  // counting pattern takes its place, as i % 0 would be undefined.
  for (std::size_t i = 0; i < total; ++i) pixels[i] = size ? rest[i % size] : static_cast<std::uint8_t>(i);
}

// From 1/16384 to about 4: copies stay small.
double Zoom(Bytes& bytes) { return std::ldexp(1.0 + bytes.Next() % 255, bytes.Between(-14, -6)); }

// Edges are drawn independently, so right may lie left of left, as in 80 and -80, and the
// rectangle may miss the picture entirely. A braced list evaluates from left to right, so the same
// input gives the same edges with every compiler.
RECT Rect(Bytes& bytes, int limit) {
  return {bytes.Between(-limit, limit), bytes.Between(-limit, limit), bytes.Between(-limit, 2 * limit),
          bytes.Between(-limit, 2 * limit)};
}

void ScaleCopies(Image& picture, Bytes& bytes) {
  ImgAdjustParams adjust{};
  // The cast makes half of the byte values negative: 200 becomes -56.
  adjust.redGamma = static_cast<std::int8_t>(bytes.Next());
  adjust.contrast = static_cast<std::int8_t>(bytes.Next());
  adjust.invert = bytes.Next() & 1;
  const RECT rect = Rect(bytes, 80);
  const double zoom = Zoom(bytes);
  // The range passes a full turn in both directions.
  const int angle = bytes.Between(-400, 400);
  const DWORD flags = (bytes.Next() & 1 ? IMGSCALE_SMOOTH : 0) | (bytes.Next() & 1 ? IMGSCALE_TRUE_COLOR : 0);
  Image copy;
  picture.ScaleCopy(&copy, zoom, angle, bytes.Next() & 1 ? &rect : nullptr, bytes.Next() & 1 ? &adjust : nullptr,
                    flags);
  const SIZE box{bytes.Between(1, 90), bytes.Between(1, 90)};
  // copy already holds the first result here, so scaling into a used image is exercised too.
  picture.ScaleToFit(&copy, &box, bytes.Next() & 1 ? IMGSCALE_SQUARE_CROP | IMGSCALE_SMOOTH : 0);
  copy.AdjustColours(adjust);
}

void Render(Image& picture, Bytes& bytes) {
  ImgRenderer renderer;
  if (!renderer.CreateSurface(nullptr, bytes.Between(1, 160), bytes.Between(1, 160))) return;
  for (int draw = 0; draw < 3; ++draw) {
    // The two named modes, zero, a computed zoom up to about 16 and a negative one. The whole
    // array is built for each draw, so Zoom consumes its bytes whichever entry is picked.
    const double zooms[] = {IMGVIEW_ZOOM_FIT, IMGVIEW_ZOOM_FILL, 0.0, Zoom(bytes) * 4, -3.0};
    const double zoom = zooms[bytes.Next() % 5];
    POINT position{bytes.Between(-300, 300), bytes.Between(-300, 300)};
    const bool centred = bytes.Next() & 1;
    if (centred) position = CENTER_MARKER;
    const RECT visible = Rect(bytes, 80);
    const bool positioned = bytes.Next() & 1;
    // The last two angles are not quarter turns.
    const int rotations[] = {0, 90, 180, 270, -90, -180, -270, -1, 45};
    renderer.Draw(picture.bits, zoom, rotations[bytes.Next() % 9], positioned || centred ? &position : nullptr,
                  bytes.Next(3), bytes.Next() & 1 ? &visible : nullptr, bytes.Next() & 0x3F);
    RECT r = Rect(bytes, 200);
    if (renderer.zoom > 0) renderer.SurfaceToPictureRect(&r);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Bytes bytes(data, size);
  const int width = bytes.Between(1, 64);
  const int height = bytes.Between(1, 64);
  const int depth = kDepths[bytes.Next() % 6];
  Image picture;
  if (!picture.Create(width, height, depth, nullptr, 0)) return 0;
  FillPicture(picture, bytes);
  ScaleCopies(picture, bytes);
  Render(picture, bytes);
  // Pictures of 8 bits or fewer cannot hold more than 256 colours, so only deeper ones are
  // reduced.
  if (depth > 8) picture.ReduceColours(bytes.Next() & 1 ? 4096 : 256);
  return 0;
}
