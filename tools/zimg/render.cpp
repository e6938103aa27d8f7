// zimg render IN OUT --view WxH: a 5-6-5 picture of what the renderer draws
// into a surface of that size: zoom or fit or fill, a turn, a scroll
// position and the background around the picture.
#include "imaging/core/image.h"
#include "imaging/processing/img_renderer.h"
#include "tools/zimg/options.h"
#include "tools/zimg/zimg.h"

namespace {

// Bounds each side: the largest view, 16384 x 16384 at two bytes a pixel, takes 512 MiB, which
// still fits a signed 32-bit size.
constexpr long kLargestView = 16384;

struct RenderRequest {
  long width = 0, height = 0;
  // A factor, or IMGVIEW_ZOOM_FIT or IMGVIEW_ZOOM_FILL in its place.
  double zoom = 1.0;
  long rotation = 0;
  // Tells a given scroll of 0,0 from none at all, for which Draw gets a null pointer.
  bool scrolled = false;
  POINT scroll{0, 0};
  COLORREF background = 0;
  DWORD flags = 0;
};

// "RRGGBB" as a 0x00BBGGRR colour.
bool ParseColour(std::string_view text, COLORREF* colour) {
  // Six digits keep the value within 24 bits. Red and blue then change places: "FF8000" is read as
  // 0xFF8000 and becomes 0x0080FF.
  if (text.size() != 6) return false;
  unsigned value = 0;
  for (char c : text) {
    const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10
                      : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    if (digit < 0) return false;
    value = value * 16 + static_cast<unsigned>(digit);
  }
  *colour = ((value >> 16) & 0xFF) | (value & 0xFF00) | ((value & 0xFF) << 16);
  return true;
}

// Takes all options out before judging any, because OnlyPositional can count the two file names
// only once nothing else is left. On false *r may be partly filled.
bool ParseRequest(CommandArgs& args, RenderRequest* r) {
  std::string_view view, zoom, rotate, scroll, background;
  bool missing = false;
  const bool hasView = TakeOption(args, "view", &view, &missing);
  const bool hasZoom = TakeOption(args, "zoom", &zoom, &missing);
  const bool hasRotate = TakeOption(args, "rotate", &rotate, &missing);
  const bool hasScroll = TakeOption(args, "scroll", &scroll, &missing);
  const bool hasBackground = TakeOption(args, "background", &background, &missing);
  const bool fit = TakeFlag(args, "fit");
  const bool fill = TakeFlag(args, "fill");
  const bool autoRotate = TakeFlag(args, "auto-rotate");
  if (TakeFlag(args, "smooth")) r->flags |= IMGVIEW_SMOOTH;
  // The bools add up as integers, so at most one of zoom, fit and fill passes; with none the zoom
  // stays 1.0. One missing flag serves all five options, since TakeOption sets it but does not
  // clear it.
  if (missing || !hasView || hasZoom + fit + fill > 1 || (hasRotate && autoRotate) || !OnlyPositional(args, 2)) {
    return false;
  }
  if (!ParsePair(view, 'x', 1, kLargestView, &r->width, &r->height)) return false;
  if (hasZoom && !ParseReal(zoom, 0, 1e4, &r->zoom)) return false;
  if (fit) r->zoom = IMGVIEW_ZOOM_FIT;
  if (fill) r->zoom = IMGVIEW_ZOOM_FILL;
  if (autoRotate) r->flags |= IMGVIEW_AUTO_ROTATE_90;
  if (hasRotate && !ParseNumber(rotate, -359, 359, &r->rotation)) return false;
  long x = 0, y = 0;
  if (hasScroll && !ParsePair(scroll, ',', -1000000, 1000000, &x, &y)) return false;
  r->scrolled = hasScroll;
  // The limits on the scroll make the narrowing to LONG lossless.
  r->scroll = {static_cast<LONG>(x), static_cast<LONG>(y)};
  return !hasBackground || ParseColour(background, &r->background);
}

}  // namespace

int RunRender(CommandArgs& args) {
  RenderRequest request;
  if (!ParseRequest(args, &request)) return kUsageError;
  Image picture, out;
  if (ImgError code = LoadFullColour(&picture, args[0])) return Fail(code, args[0]);
  if (!out.Create(request.width, request.height, 16, nullptr, 0)) return Fail(IMGERR_NO_MEMORY, args[0]);
  ImgRenderer renderer;
  // The surface is made for out's own bits, so out has to be created first; after Draw it is saved
  // directly.
  if (!renderer.CreateSurfaceForImage(nullptr, out.bits)) return Fail(IMGERR_NO_MEMORY, args[0]);
  renderer.Draw(picture.bits, request.zoom, static_cast<int>(request.rotation),
                request.scrolled ? &request.scroll : nullptr, request.background, nullptr, request.flags);
  if (ImgError code = SaveAs(&out, args[1])) return Fail(code, args[1]);
  return 0;
}
