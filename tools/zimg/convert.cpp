// zimg convert IN OUT: loads at full colour depth, saves through the codec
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
  if (ImgError code = LoadFullColour(&image, args[0])) return Fail(code);
  if (ImgError code = SaveAs(&image, args[1], static_cast<int>(quality))) return Fail(code);
  return 0;
}
