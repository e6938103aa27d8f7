// zimg convert IN OUT: loads at full colour depth, saves through the codec
// that OUT's extension selects.
#include "imaging/core/image.h"
#include "tools/zimg/zimg.h"

int Convert(const std::string& in, const std::string& out, int quality) {
  Image image;
  ImgLoadOptions options = DefaultLoadOptions();
  options.flags = IMGOPT_TRUE_COLOR;
  if (ImgError code = image.LoadFile(DevicePathOf(in).c_str(), &options)) return Fail(code);
  if (ImgError code = image.SaveFile(DevicePathOf(out).c_str(), nullptr, quality)) return Fail(code);
  return 0;
}
