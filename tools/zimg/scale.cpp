// zimg scale IN OUT: a copy fitted into a box or at a zoom, optionally
// turned and smoothed; full colour unless --565 asks for 5-6-5.
#include "imaging/core/image.h"
#include "tools/zimg/options.h"
#include "tools/zimg/zimg.h"

namespace {

// Turns the words after the subcommand into a request, loads the source picture and saves one
// scaled copy of it. A request carries either a box to fit or a zoom factor, and the rotation and
// colour flags go with both. Only the box path with a turn goes through an intermediate image.
// RunScale reads args[0] and args[1] as file names, so ParseRequest has to succeed first: it
// checks the positional words.
constexpr long kLargestSide = 65535;

struct ScaleRequest {
  bool fit = false;
  SIZE box{0, 0};
  double zoom = 1.0;
  long angle = 0;
  DWORD flags = IMGSCALE_TRUE_COLOR;
};

bool ParseRequest(CommandArgs& args, ScaleRequest* request) {
  std::string_view fit, zoom, rotate;
  bool missing = false;
  const bool hasFit = TakeOption(args, "fit", &fit, &missing);
  const bool hasZoom = TakeOption(args, "zoom", &zoom, &missing);
  const bool hasRotate = TakeOption(args, "rotate", &rotate, &missing);
  if (TakeFlag(args, "crop")) request->flags |= IMGSCALE_SQUARE_CROP;
  if (TakeFlag(args, "smooth")) request->flags |= IMGSCALE_SMOOTH;
  if (TakeFlag(args, "565")) request->flags &= ~IMGSCALE_TRUE_COLOR;
  // The equality refuses two cases at once, neither of --fit and --zoom or both, so exactly one
  // way of sizing is left.
  if (missing || hasFit == hasZoom || !OnlyPositional(args, 2)) return false;
  if ((request->flags & IMGSCALE_SQUARE_CROP) && !hasFit) return false;
  // The range alone would let 45 through; 45 % 90 is 45, so the second test refuses it and leaves
  // quarter turns.
  if (hasRotate && (!ParseNumber(rotate, 0, 270, &request->angle) || request->angle % 90 != 0)) return false;
  request->fit = hasFit;
  if (hasFit) {
    long w = 0, h = 0;
    if (!ParsePair(fit, 'x', 1, kLargestSide, &w, &h)) return false;
    request->box = {static_cast<LONG>(w), static_cast<LONG>(h)};
    return true;
  }
  return ParseReal(zoom, 1e-6, 1e4, &request->zoom);
}

// A fitted copy of the turned picture: turned first, so the box holds the result.
ImgError FitTurned(Image& source, const ScaleRequest& request, Image* out) {
  if (request.angle == 0) return source.ScaleToFit(out, &request.box, request.flags);
  Image turned;
  // The turn runs at zoom 1.0 in full colour, so the request's flags, 5-6-5 included, apply once,
  // in the final fit. A 400x300 picture turned by 90 is 300x400, and those are the sides to
  // measure against the box.
  if (ImgError code = source.ScaleCopy(&turned, 1.0, static_cast<int>(request.angle), nullptr, nullptr,
                                       IMGSCALE_TRUE_COLOR)) {
    return code;
  }
  return turned.ScaleToFit(out, &request.box, request.flags);
}

}  // namespace

int RunScale(CommandArgs& args) {
  ScaleRequest request;
  if (!ParseRequest(args, &request)) return kUsageError;
  Image source, out;
  if (ImgError code = LoadFullColour(&source, args[0])) return Fail(code, args[0]);
  // Without a box a single ScaleCopy zooms and turns in one pass.
  const ImgError code = request.fit ? FitTurned(source, request, &out)
                                    : source.ScaleCopy(&out, request.zoom, static_cast<int>(request.angle), nullptr,
                                                       nullptr, request.flags);
  if (code) return Fail(code, args[0]);
  if (ImgError saved = SaveAs(&out, args[1])) return Fail(saved, args[1]);
  return 0;
}
