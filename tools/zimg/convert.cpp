// zimg convert IN|URL OUT: loads at full colour depth, saves through the codec
// that OUT's extension selects.
#include <climits>

#include "imaging/core/image.h"
#include "tools/zimg/options.h"
#include "tools/zimg/zimg.h"

namespace {

constexpr long kDefaultQuality = 95;

// N of "--max-pixels N" as the load's pixel budget: 0 lifts the limit, and so
// does any N beyond what the budget's word can hold.
DWORD PixelBudget(long pixels) {
  return pixels == 0 || pixels >= static_cast<long>(kNoPixelLimit) ? kNoPixelLimit : static_cast<DWORD>(pixels);
}

}  // namespace

int RunConvert(CommandArgs& args) {
  long quality = kDefaultQuality;
  std::string_view text;
  bool missing = false;
  if (TakeOption(args, "quality", &text, &missing) && !ParseNumber(text, 0, 100, &quality)) return kUsageError;
  long maxPixels = kDefaultMaxPixels;
  if (TakeOption(args, "max-pixels", &text, &missing) && !ParseNumber(text, 0, LONG_MAX, &maxPixels)) {
    return kUsageError;
  }
  if (missing || !OnlyPositional(args, 2)) return kUsageError;
  Image image;
  ImgLoadOptions options = DefaultLoadOptions();
  options.flags = IMGOPT_TRUE_COLOR;
  options.maxPixels = PixelBudget(maxPixels);
  if (ImgError code = image.LoadFile(SourceOf(std::string(args[0])).c_str(), &options)) return Fail(code, args[0]);
  if (ImgError code = image.SaveFile(DevicePathOf(std::string(args[1])).c_str(), nullptr, static_cast<int>(quality))) {
    return Fail(code, args[1]);
  }
  return 0;
}
