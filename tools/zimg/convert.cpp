// zimg convert IN|URL OUT: loads at full colour depth, saves through the codec
// that OUT's extension selects.
#include "imaging/core/image.h"
#include "tools/zimg/options.h"
#include "tools/zimg/zimg.h"

namespace {

constexpr long kDefaultQuality = 95;

}  // namespace

int RunConvert(CommandArgs& args) {
  long quality = kDefaultQuality;
  std::string_view text;
  bool missing = false;
  if (TakeOption(args, "quality", &text, &missing) && !ParseNumber(text, 0, 100, &quality)) return kUsageError;
  if (missing || !OnlyPositional(args, 2)) return kUsageError;
  Image image;
  ImgLoadOptions options = DefaultLoadOptions();
  options.flags = IMGOPT_TRUE_COLOR;
  if (ImgError code = image.LoadFile(SourceOf(std::string(args[0])).c_str(), &options)) return Fail(code);
  if (ImgError code = image.SaveFile(DevicePathOf(std::string(args[1])).c_str(), nullptr, static_cast<int>(quality))) {
    return Fail(code);
  }
  return 0;
}
