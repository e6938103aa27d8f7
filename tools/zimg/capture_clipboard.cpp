/*
 * Encodes the picture twice, as PNG and as BMP, and hands both byte arrays to the display driver
 * in a single offer. The encoding goes through the image's file saver, so each format is written
 * to a temporary file, read back whole and removed. Nothing is offered unless both encodings gave
 * bytes.
 */
#include "tools/zimg/capture_clipboard.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include <stdlib.h>
#include <unistd.h>

#include "imaging/core/image.h"
#include "platform/display/driver.h"
#include "platform/kernel/paths.h"

namespace {

// The picture encoded by the writer of the extension, through a private
// temporary file; empty when it could not be written.
std::vector<BYTE> Encoded(Image& picture, const char* extension) {
  std::string path = (std::filesystem::temp_directory_path() / "zimg-clipboard-XXXXXX.").string() + extension;
  // The suffix length counts the dot as well as the extension, 4 for "png", so that mkstemps finds
  // the six X right before it and the name keeps the extension.
  const int fd = mkstemps(path.data(), static_cast<int>(std::char_traits<char>::length(extension)) + 1);
  if (fd < 0) return {};
  close(fd);
  std::vector<BYTE> bytes;
  if (picture.SaveFile(z::DevicePath(path).c_str(), nullptr, 100) == IMGERR_OK) {
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
  return bytes;
}

}  // namespace

bool OfferOnClipboard(Image& picture, std::string* reason) {
  const std::vector<BYTE> png = Encoded(picture, "png"), bmp = Encoded(picture, "bmp");
  if (png.empty() || bmp.empty()) {
    *reason = "the picture could not be encoded for the clipboard";
    return false;
  }
  const z::display::ClipboardItem items[] = {{"image/png", png.data(), png.size()},
                                             {"image/bmp", bmp.data(), bmp.size()}};
  if (z::display::CurrentDriver().OfferClipboard(items, 2)) return true;
  *reason = "the clipboard could not be taken";
  return false;
}
