// A picture a compositor handed over, placed on the desktop: shared by the
// screen source modules.
#pragma once

#include <cstddef>

#include "platform/display/driver.h"
#include "platform/display/pixels.h"

namespace z::display::wayland {

// Rotations and flips as Wayland outputs name them (wl_output.transform):
// what the compositor did to the upright picture to make the buffer.
enum class Transform { Normal, Rotated90, Rotated180, Rotated270, Flipped, Flipped90, Flipped180, Flipped270 };

struct Picture {
  const BYTE* bits = nullptr;  // first byte of the first row in memory
  std::ptrdiff_t stride = 0;
  int width = 0, height = 0;  // of the buffer
  MaskedFormat format;        // 32-bit pixels
  bool bottomUp = false;      // rows in memory from the bottom
  Transform transform = Transform::Normal;
};

// Paints `out` (which shows `area` of the desktop) black.
void ClearArea(const PixelBuffer& out);

// Draws the picture, upright and scaled to `place` (desktop coordinates), into
// the part of `out` it covers; `out` shows `area` of the desktop.
void PlacePicture(const Picture& picture, const RECT& place, const RECT& area, const PixelBuffer& out);

}  // namespace z::display::wayland
