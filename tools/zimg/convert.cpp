// zimg convert IN OUT: loads at full colour depth (frame or page F with
// --frame F), saves through the codec that OUT's extension selects.
#include "imaging/core/image.h"
#include "tools/zimg/options.h"
#include "tools/zimg/zimg.h"

namespace {

constexpr long kDefaultQuality = 95;
constexpr long kMostFrame = 0x7FFFFFFF;

}  // namespace

int RunConvert(CommandArgs& args) {
  long quality = kDefaultQuality;
  long frame = 0;
  if (!TakeNumber(args, "quality", 0, 100, &quality) || !TakeNumber(args, "frame", 0, kMostFrame, &frame) ||
      !OnlyPositional(args, 2)) {
    return kUsageError;
  }
  Image image;
  ImgLoadOptions options = DefaultLoadOptions();
  options.flags = IMGOPT_TRUE_COLOR;
  if (ImgError code = image.LoadFile(DevicePathOf(std::string(args[0])).c_str(), &options)) return Fail(code);
  if (frame >= image.bits.frameCount) return Fail(IMGERR_BAD_FRAME);
  if (frame > 0) {
    if (ImgError code = image.LoadFrame(&options, static_cast<int>(frame))) return Fail(code);
  }
  if (ImgError code = image.SaveFile(DevicePathOf(std::string(args[1])).c_str(), nullptr, static_cast<int>(quality))) {
    return Fail(code);
  }
  return 0;
}
