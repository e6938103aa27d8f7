// zimg reduce IN OUT --colors 256|4096: an 8-bit picture with an optimised
// palette, or the same depth with 16 levels per channel (error diffusion).
#include "imaging/core/image.h"
#include "tools/zimg/options.h"
#include "tools/zimg/zimg.h"

int RunReduce(CommandArgs& args) {
  std::string_view text;
  bool missing = false;
  long colors = 0;
  if (!TakeOption(args, "colors", &text, &missing) || !ParseNumber(text, 256, 4096, &colors)) return kUsageError;
  if ((colors != 256 && colors != 4096) || !OnlyPositional(args, 2)) return kUsageError;
  Image image;
  if (ImgError code = LoadFullColour(&image, args[0])) return Fail(code, args[0]);
  if (ImgError code = image.ReduceColours(static_cast<int>(colors))) return Fail(code, args[0]);
  if (ImgError code = SaveAs(&image, args[1])) return Fail(code, args[1]);
  return 0;
}
