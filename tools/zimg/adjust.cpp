// zimg adjust IN OUT: gamma, contrast, brightness and inversion through the
// colour tables, at full colour.
#include <cstdint>

#include "imaging/core/image.h"
#include "imaging/processing/img_color_adjust.h"
#include "tools/zimg/options.h"
#include "tools/zimg/zimg.h"

namespace {

// Takes "--name V" into *field; false when it is there but not a step from -128 to 127.
bool TakeStep(CommandArgs& args, std::string_view name, std::int8_t* field, bool* missing) {
  std::string_view text;
  long value = 0;
  if (!TakeOption(args, name, &text, missing)) return true;
  if (!ParseNumber(text, -128, 127, &value)) return false;
  *field = static_cast<std::int8_t>(value);
  return true;
}

}  // namespace

int RunAdjust(CommandArgs& args) {
  ImgAdjustParams params{};
  bool missing = false;
  if (!TakeStep(args, "gamma", &params.redGamma, &missing) || !TakeStep(args, "contrast", &params.contrast, &missing) ||
      !TakeStep(args, "brightness", &params.brightness, &missing)) {
    return kUsageError;
  }
  params.greenGamma = params.blueGamma = params.redGamma;
  params.invert = TakeFlag(args, "invert") ? 1 : 0;
  if (missing || !OnlyPositional(args, 2)) return kUsageError;
  Image source, out;
  if (ImgError code = LoadFullColour(&source, args[0])) return Fail(code, args[0]);
  if (ImgError code = source.ScaleCopy(&out, 1.0, 0, nullptr, &params, IMGSCALE_TRUE_COLOR)) return Fail(code, args[0]);
  if (ImgError code = SaveAs(&out, args[1])) return Fail(code, args[1]);
  return 0;
}
