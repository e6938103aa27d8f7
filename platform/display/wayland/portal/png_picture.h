// The portal's picture file, decoded with libpng (the platform has no
// picture reader of its own, and may not use the image library's).
#pragma once

#include <string>
#include <vector>

#include "platform/display/wayland/picture.h"

namespace z::display::wayland {

class PngPicture {
 public:
  // False when the file cannot be read as a PNG.
  bool Read(const std::string& path);
  // The decoded pixels; valid while this object lives.
  Picture picture() const;

 private:
  std::vector<BYTE> pixels_;
  int width_ = 0, height_ = 0;
};

}  // namespace z::display::wayland
