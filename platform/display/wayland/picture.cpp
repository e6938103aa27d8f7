/*
 * Draws a captured picture into the part of an output buffer that it covers. PlacePicture
 * intersects the picture's place with the requested area, both in the same coordinates, and
 * narrows the output to that part. An upright picture of exactly the place's size is converted row
 * by row; any other is sampled pixel by pixel, with BufferPoint undoing its turn or flip. Picture
 * pixels are taken as 4 bytes each on both paths.
 */
#include "platform/display/wayland/picture.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace z::display::wayland {

namespace {

bool SwapsSides(Transform t) {
  return t == Transform::Rotated90 || t == Transform::Rotated270 || t == Transform::Flipped90 ||
         t == Transform::Flipped270;
}

// The buffer's pixel shown at (u, v) of the upright picture.
POINT BufferPoint(const Picture& p, int u, int v) {
  const int uprightWidth = SwapsSides(p.transform) ? p.height : p.width;
  const bool flipped = p.transform >= Transform::Flipped;
  // The mirroring is undone first and the quarter turns after it. Both tests rely on the order of
  // Transform: four plain turns, then the same four flipped.
  if (flipped) u = uprightWidth - 1 - u;
  switch (static_cast<int>(p.transform) % 4) {
    case 1:
      // A buffer 4 wide and 3 high is 3 wide and 4 high upright; its upright corner (0, 0) comes
      // from buffer pixel (0, 2).
      return {v, p.height - 1 - u};
    case 2:
      return {p.width - 1 - u, p.height - 1 - v};
    case 3:
      return {p.width - 1 - v, u};
    default:
      return {u, v};
  }
}

// Row y counts from the top of the image, so in a bottom-up picture row 0 is the last one in
// memory.
const BYTE* Row(const Picture& p, int y) { return p.bits + (p.bottomUp ? p.height - 1 - y : y) * p.stride; }

// The result is a view into the memory of out, whose first pixel stands for the top left corner of
// area. Part must lie inside area.
PixelBuffer Part(const PixelBuffer& out, const RECT& area, const RECT& part) {
  PixelBuffer b = out;
  b.bits = out.bits + (part.top - area.top) * out.stride +
           static_cast<std::ptrdiff_t>(part.left - area.left) * BytesPerPixel(out.layout);
  b.width = part.right - part.left;
  b.height = part.bottom - part.top;
  return b;
}

// The common case: the buffer is the place, pixel for pixel.
void CopyRows(const Picture& p, const RECT& place, const RECT& part, const PixelBuffer& to) {
  // In a bottom-up picture the next row down lies earlier in memory, hence the negative stride
  // from the first row wanted.
  const std::ptrdiff_t stride = p.bottomUp ? -p.stride : p.stride;
  const BYTE* first = Row(p, part.top - place.top) + static_cast<std::ptrdiff_t>(part.left - place.left) * 4;
  ConvertPixels(first, stride, p.format, to);
}

// Scaled or turned: each pixel from the nearest buffer pixel.
void SampleRows(const Picture& p, const RECT& place, const RECT& part, const PixelBuffer& to) {
  const long long placeWidth = place.right - place.left, placeHeight = place.bottom - place.top;
  const long long uprightWidth = SwapsSides(p.transform) ? p.height : p.width;
  const long long uprightHeight = SwapsSides(p.transform) ? p.width : p.height;
  std::vector<DWORD> row(to.width);
  for (int y = part.top; y < part.bottom; ++y) {
    // Samples at pixel centres, in whole numbers. Four rows shown in two give v = 1 and v = 3, and
    // v stays below uprightHeight for every y inside the place.
    const int v = static_cast<int>(((2LL * (y - place.top) + 1) * uprightHeight) / (2 * placeHeight));
    for (int x = part.left; x < part.right; ++x) {
      const int u = static_cast<int>(((2LL * (x - place.left) + 1) * uprightWidth) / (2 * placeWidth));
      const POINT at = BufferPoint(p, u, v);
      std::memcpy(&row[x - part.left], Row(p, at.y) + static_cast<std::ptrdiff_t>(at.x) * 4, 4);
    }
    PixelBuffer line = to;
    line.bits = to.bits + (y - part.top) * to.stride;
    line.height = 1;
    // Raw pixels are gathered first so that a whole line is converted in one call. With a single
    // row the source stride is not used to advance, so 0 will do.
    ConvertPixels(reinterpret_cast<const BYTE*>(row.data()), 0, p.format, line);
  }
}

}  // namespace

void ClearArea(const PixelBuffer& out) {
  const std::size_t bytes = static_cast<std::size_t>(out.width) * BytesPerPixel(out.layout);
  // Cleared row by row, so bytes between the end of a row and the next stride stay untouched.
  for (int y = 0; y < out.height; ++y) std::memset(out.bits + y * out.stride, 0, bytes);
}

void PlacePicture(const Picture& picture, const RECT& place, const RECT& area, const PixelBuffer& out) {
  const RECT part{std::max(place.left, area.left), std::max(place.top, area.top), std::min(place.right, area.right),
                  std::min(place.bottom, area.bottom)};
  // Nothing is written when the place misses the area or the picture is empty, and pixels outside
  // the part keep what they held.
  if (part.left >= part.right || part.top >= part.bottom || picture.width <= 0 || picture.height <= 0) return;
  const PixelBuffer to = Part(out, area, part);
  const bool asIs = picture.transform == Transform::Normal && picture.width == place.right - place.left &&
                    picture.height == place.bottom - place.top;
  if (asIs) {
    CopyRows(picture, place, part, to);
  } else {
    SampleRows(picture, place, part, to);
  }
}

}  // namespace z::display::wayland
