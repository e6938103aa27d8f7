// zimg capture [OPTIONS] [OUT]: the screen, or a part of it, read through
// the same platform path as the capture tool and saved through the library.
#include <cstdio>
#include <string>

#include "app/capture.h"
#include "app/capture_settings.h"
#include "imaging/core/image.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/kernel.h"
#include "platform/user/user.h"
#include "tools/zimg/capture_output.h"
#include "tools/zimg/capture_select.h"
#include "tools/zimg/options.h"
#include "tools/zimg/zimg.h"

namespace {

constexpr long kMostDelaySeconds = 3600;

struct CaptureRequest {
  long delaySeconds = 0;
  bool select = false;
  bool hasRegion = false;
  RECT region{};
  std::string format;  // extension of the next free name; empty: the last used one
  long quality = -1;   // -1: the last used one
  std::string out;     // pattern; empty: the next free capture name
};

// "X,Y,W,H" with a positive width and height.
bool ParseRegion(std::string_view text, RECT* region) {
  long v[4];
  for (int i = 0; i < 4; ++i) {
    const std::size_t comma = i < 3 ? text.find(',') : text.size();
    if (comma == std::string_view::npos || !ParseNumber(text.substr(0, comma), i < 2 ? -100000 : 1, 100000, &v[i])) {
      return false;
    }
    text.remove_prefix(i < 3 ? comma + 1 : comma);
  }
  const auto at = [&](int i) { return static_cast<LONG>(v[i]); };
  *region = RECT{at(0), at(1), at(0) + at(2), at(1) + at(3)};
  return true;
}

bool ReadRequest(CommandArgs& args, CaptureRequest* r) {
  std::string_view text;
  bool missing = false;
  if (TakeOption(args, "delay", &text, &missing) && !ParseNumber(text, 0, kMostDelaySeconds, &r->delaySeconds)) return false;
  if (TakeOption(args, "region", &text, &missing) && !(r->hasRegion = ParseRegion(text, &r->region))) return false;
  if (TakeOption(args, "format", &text, &missing)) r->format = text;
  if (TakeOption(args, "quality", &text, &missing) && !ParseNumber(text, 0, 100, &r->quality)) return false;
  r->select = TakeFlag(args, "select");
  if (missing || (r->select && r->hasRegion)) return false;
  if (OnlyPositional(args, 1)) {
    r->out = args[0];
    return true;
  }
  return OnlyPositional(args, 0);
}

// A copy of the area of the picture (clipped to it); false when nothing of
// the area lies on the picture.
bool CopyArea(const Image& from, RECT area, Image* to) {
  const RECT whole{0, 0, from.bits.header->biWidth, from.bits.header->biHeight};
  if (!IntersectRect(&area, &area, &whole)) return false;
  const int width = area.right - area.left, height = area.bottom - area.top;
  if (!to->Create(width, height, 24, nullptr, 0)) return false;
  HDC source = CreateCompatibleDC(nullptr), target = CreateCompatibleDC(nullptr);
  HGDIOBJ oldSource = SelectObject(source, from.bits.bitmap), oldTarget = SelectObject(target, to->bits.bitmap);
  const bool copied = BitBlt(target, 0, 0, width, height, source, area.left, area.top, SRCCOPY) != 0;
  SelectObject(source, oldSource);
  SelectObject(target, oldTarget);
  DeleteDC(source);
  DeleteDC(target);
  return copied;
}

int CaptureFailed(const char* reason) {
  std::fprintf(stderr, "zimg: capture: %s\n", reason);
  return 1;
}

// The device path to write and the quality to write it with.
std::u16string OutputPath(const CaptureRequest& r, unsigned long* quality) {
  if (r.out.empty()) return NextCaptureName(z::WideFromUtf8(r.format), quality);
  const std::string path = ExpandOutputPattern(r.out);
  return path.empty() ? std::u16string() : DevicePathOf(path);
}

}  // namespace

int RunCapture(CommandArgs& args) {
  CaptureRequest request;
  if (!ReadRequest(args, &request)) return kUsageError;
  if (request.delaySeconds) Sleep(static_cast<DWORD>(request.delaySeconds * 1000));
  Image screen;
  if (!CaptureScreen(&screen)) return CaptureFailed("the screen could not be read");
  RECT area{0, 0, screen.bits.header->biWidth, screen.bits.header->biHeight};
  if (request.select && !SelectRegion(screen, &area)) return CaptureFailed("cancelled");
  if (request.hasRegion) area = request.region;
  Image part;
  const bool whole = !request.select && !request.hasRegion;
  if (!whole && !CopyArea(screen, area, &part)) return CaptureFailed("the region lies outside the screen");
  unsigned long quality = kDefaultLastQuality;
  const std::u16string path = OutputPath(request, &quality);
  if (path.empty()) return CaptureFailed("no free file name");
  if (request.quality >= 0) quality = static_cast<unsigned long>(request.quality);
  Image& picture = whole ? screen : part;
  if (ImgError code = picture.SaveFile(path.c_str(), nullptr, static_cast<int>(quality))) return Fail(code);
  std::printf("%s\n", z::HostPath(path).c_str());
  return 0;
}
