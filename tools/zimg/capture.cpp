// zimg capture [OPTIONS] [OUT]: the screen, or a part of it, read through
// the same platform path as the capture tool and saved through the library.
#include <cstdio>
#include <string>

#include "app/capture.h"
#include "app/capture_name.h"
#include "app/capture_settings.h"
#include "imaging/core/image.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/kernel.h"
#include "platform/user/user.h"
#include "tools/zimg/capture_area.h"
#include "tools/zimg/capture_clipboard.h"
#include "tools/zimg/capture_module.h"
#include "tools/zimg/capture_output.h"
#include "tools/zimg/capture_pointer.h"
#include "tools/zimg/capture_select.h"
#include "tools/zimg/options.h"
#include "tools/zimg/zimg.h"

namespace {

constexpr long kMostDelaySeconds = 3600;

// What part of the screen is taken.
enum class Source { Screen, Select, Region, Active, Window, Monitor };

struct CaptureRequest {
  long delaySeconds = 0;
  Source source = Source::Screen;
  RECT region{};
  std::string which;  // the window or monitor asked for
  bool withFrame = true;
  bool clipboard = false;
  bool pointer = false;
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

// At most one source may be named.
bool SetSource(CaptureRequest* r, Source source) {
  if (r->source != Source::Screen) return false;
  r->source = source;
  return true;
}

bool ReadSource(CommandArgs& args, CaptureRequest* r, bool* missing) {
  std::string_view text;
  if (TakeOption(args, "region", &text, missing) && !(SetSource(r, Source::Region) && ParseRegion(text, &r->region))) {
    return false;
  }
  for (auto [name, source] : {std::pair{"window", Source::Window}, std::pair{"monitor", Source::Monitor}}) {
    if (!TakeOption(args, name, &text, missing)) continue;
    if (!SetSource(r, source)) return false;
    r->which = text;
  }
  if (TakeFlag(args, "select") && !SetSource(r, Source::Select)) return false;
  if (TakeFlag(args, "active") && !SetSource(r, Source::Active)) return false;
  r->withFrame = !TakeFlag(args, "no-frame");
  r->clipboard = TakeFlag(args, "clipboard");
  r->pointer = TakeFlag(args, "cursor");
  return true;
}

bool ReadRequest(CommandArgs& args, CaptureRequest* r) {
  std::string_view text;
  bool missing = false;
  if (!TakeNumber(args, "delay", 0, kMostDelaySeconds, &r->delaySeconds) ||
      !TakeNumber(args, "quality", 0, 100, &r->quality)) {
    return false;
  }
  if (TakeOption(args, "format", &text, &missing)) r->format = text;
  if (!ReadSource(args, r, &missing) || missing) return false;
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

// Why the screen could not be read: a Wayland desktop may refuse it.
std::string ScreenReadFailure() {
  return GetLastError() == ERROR_ACCESS_DENIED ? "the desktop refused the screen capture"
                                               : "the screen could not be read";
}

int CaptureFailed(const std::string& reason) {
  std::fprintf(stderr, "zimg: capture: %s\n", reason.c_str());
  return 1;
}

// A region dragged on the frozen screen, or the window clicked on: the
// whole screen when the click was on the bare desktop, as the root window
// is what lies there.
bool SelectedArea(const Image& screen, bool withFrame, SelectionWindow* window, RECT* area, std::string* reason) {
  POINT point{};
  switch (SelectRegion(screen, window, area, &point)) {
    case Choice::Region:
      return true;
    case Choice::Point:
      WindowAreaAt(point, withFrame, area);
      return true;
    case Choice::Cancelled:
      break;
  }
  *reason = "cancelled";
  return false;
}

// The area of the request on the captured screen; false with the reason.
// A choice on the screen is made in window.
bool RequestedArea(const CaptureRequest& r, const Image& screen, SelectionWindow* window, RECT* area,
                   std::string* reason) {
  switch (r.source) {
    case Source::Screen: return true;
    case Source::Select:
      return SelectedArea(screen, r.withFrame, window, area, reason);
    case Source::Region: *area = r.region; return true;
    case Source::Active: return ActiveWindowArea(r.withFrame, area, reason);
    case Source::Window: return WindowArea(r.which, r.withFrame, area, reason);
    case Source::Monitor: return MonitorArea(r.which, area, reason);
  }
  return false;
}

// The name the format of the saved file is known by: OUT's extension, the
// asked-for format or the last used one; the clipboard's first type.
std::u16string SavedFormatName(const CaptureRequest& r) {
  if (!r.out.empty()) return z::WideFromUtf8(r.out);
  if (r.clipboard) return u"png";
  return r.format.empty() ? ProposedCaptureFormat() : z::WideFromUtf8(r.format);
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
  // The plug-ins are searched while the screen is read, so that neither
  // the save nor, after a choice, Enter waits for them.
  FormatModulePreload module(SavedFormatName(request));
  if (request.delaySeconds) Sleep(static_cast<DWORD>(request.delaySeconds * 1000));
  Image screen;
  const bool read = CaptureScreen(&screen);
  module.Wait();
  if (!read) return CaptureFailed(ScreenReadFailure());
  if (request.pointer && !DrawPointer(&screen)) return CaptureFailed("the pointer's picture is not known");
  RECT area{0, 0, screen.bits.header->biWidth, screen.bits.header->biHeight};
  std::string reason;
  SelectionWindow chooser;  // gone from the screen once chosen, destroyed after the save
  if (!RequestedArea(request, screen, &chooser, &area, &reason)) return CaptureFailed(reason);
  Image part;
  const bool whole = request.source == Source::Screen;
  if (!whole && !CopyArea(screen, area, &part)) return CaptureFailed("the area lies outside the screen");
  Image& picture = whole ? screen : part;
  // On the clipboard only, unless a file is named too.
  if (request.clipboard && !OfferOnClipboard(picture, &reason)) return CaptureFailed(reason);
  if (request.clipboard && request.out.empty()) return 0;
  unsigned long quality = kDefaultLastQuality;
  const std::u16string path = OutputPath(request, &quality);
  if (path.empty()) return CaptureFailed("no free file name");
  if (request.quality >= 0) quality = static_cast<unsigned long>(request.quality);
  if (ImgError code = picture.SaveFile(path.c_str(), nullptr, static_cast<int>(quality))) {
    return Fail(code, z::HostPath(path));
  }
  std::printf("%s\n", z::HostPath(path).c_str());
  return 0;
}
