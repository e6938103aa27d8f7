/*
 * Decodes a PNG file into tightly packed 32-bit rows and describes them as a Picture that borrows
 * the pixels, so a later Read invalidates an earlier Picture.
 */
#include "platform/display/wayland/portal/png_picture.h"

#include <png.h>

namespace z::display::wayland {

bool PngPicture::Read(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  // Blue, green, red, alpha bytes: 0xAARRGGBB words on this machine.
  image.format = PNG_FORMAT_BGRA;
  // The size can be computed only now: it depends on the dimensions from the header and the format
  // chosen above.
  pixels_.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels_.data(), 0, nullptr)) {
    png_image_free(&image);
    pixels_.clear();
    return false;
  }
  width_ = static_cast<int>(image.width);
  height_ = static_cast<int>(image.height);
  return true;
}

Picture PngPicture::picture() const {
  Picture p;
  p.bits = pixels_.data();
  p.stride = static_cast<std::ptrdiff_t>(width_) * 4;
  p.width = width_;
  p.height = height_;
  p.format = {32, 0xFF0000, 0x00FF00, 0x0000FF};
  return p;
}

}  // namespace z::display::wayland
