// zimg convert IN|URL OUT: loads at full colour depth (frame or page F with
// --frame F), saves through the codec that OUT's extension selects.
#include <climits>

#include "imaging/core/image.h"
#include "tools/zimg/options.h"
#include "tools/zimg/zimg.h"

namespace {

constexpr long kDefaultQuality = 95;
constexpr long kMostFrame = 0x7FFFFFFF;

// The picture is never freed: zimg ends right after, and the kernel takes a
// large bitmap back faster with the whole address space than through a
// munmap of its own, which must also flush it from every core the
// decoder's threads ran on (about 0.7 ms of a 1920 x 1080 convert). Held
// here, it stays reachable for leak checkers.
Image* convertedPicture = nullptr;

// N of "--max-pixels N" as the load's pixel budget: 0 lifts the limit, and so
// does any N beyond what the budget's word can hold.
DWORD PixelBudget(long pixels) {
  return pixels == 0 || pixels >= static_cast<long>(kNoPixelLimit) ? kNoPixelLimit : static_cast<DWORD>(pixels);
}

}  // namespace

int RunConvert(CommandArgs& args) {
  long quality = kDefaultQuality;
  long frame = 0;
  long maxPixels = kDefaultMaxPixels;
  if (!TakeNumber(args, "quality", 0, 100, &quality) || !TakeNumber(args, "frame", 0, kMostFrame, &frame) ||
      !TakeNumber(args, "max-pixels", 0, LONG_MAX, &maxPixels) || !OnlyPositional(args, 2)) {
    return kUsageError;
  }
  convertedPicture = new Image;
  Image& image = *convertedPicture;
  ImgLoadOptions options = DefaultLoadOptions();
  options.flags = IMGOPT_TRUE_COLOR;
  options.maxPixels = PixelBudget(maxPixels);
  if (ImgError code = image.LoadFile(SourceOf(std::string(args[0])).c_str(), &options)) return Fail(code, args[0]);
  if (frame >= image.bits.frameCount) return Fail(IMGERR_BAD_FRAME, args[0]);
  if (frame > 0) {
    if (ImgError code = image.LoadFrame(&options, static_cast<int>(frame))) return Fail(code, args[0]);
  }
  if (ImgError code = image.SaveFile(DevicePathOf(std::string(args[1])).c_str(), nullptr, static_cast<int>(quality))) {
    return Fail(code, args[1]);
  }
  return 0;
}
