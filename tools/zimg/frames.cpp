// zimg frames IN OUTPATTERN: every frame or page of IN, as a viewer shows
// it, saved through the codec that the pattern's extension selects.
#include <cstdio>

#include "imaging/core/image.h"
#include "tools/zimg/frame_pattern.h"
#include "tools/zimg/options.h"
#include "tools/zimg/zimg.h"

namespace {

constexpr long kDefaultQuality = 95;

}  // namespace

int RunFrames(CommandArgs& args) {
  long quality = kDefaultQuality;
  if (!TakeNumber(args, "quality", 0, 100, &quality) || !OnlyPositional(args, 2)) return kUsageError;
  const std::optional<FramePattern> pattern = FramePattern::Parse(args[1]);
  if (!pattern) return kUsageError;
  Image image;
  ImgLoadOptions options = DefaultLoadOptions();
  options.flags = IMGOPT_TRUE_COLOR;
  if (ImgError code = image.LoadFile(SourceOf(std::string(args[0])).c_str(), &options)) return Fail(code, args[0]);
  const int frames = image.bits.frameCount;
  for (int n = 0; n < frames; ++n) {
    if (n > 0) {
      if (ImgError code = image.LoadFrame(&options, n)) return Fail(code, args[0]);
    }
    const std::string out = pattern->Name(n);
    if (ImgError code = image.SaveFile(DevicePathOf(out).c_str(), nullptr, static_cast<int>(quality))) {
      return Fail(code, out);
    }
  }
  std::printf("%d %s\n", frames, frames == 1 ? "frame" : "frames");
  return 0;
}
