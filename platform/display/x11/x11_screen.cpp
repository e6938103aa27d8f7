// The screen of the X11 back end: the whole root window (every monitor).
#include "platform/display/x11/x11_screen.h"

#include <cmath>
#include <cstdlib>
#include <mutex>

#include "platform/display/pixels.h"
#include "platform/display/x11/x11_display.h"
#include "platform/display/x11/x11_shm.h"

namespace z::display::x11 {

namespace {

std::mutex read_lock;
// Never destroyed: at exit the server may be gone already; the segment is
// marked for removal and goes with the process.
ShmReader& shm = *new ShmReader();
bool shm_allowed = true;

int PixmapBits(Display* display, int depth) {
  int count = 0;
  XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
  int bits = depth;
  for (int i = 0; i < count; ++i) {
    if (formats[i].depth == depth) bits = formats[i].bits_per_pixel;
  }
  if (formats) XFree(formats);
  return bits;
}

// Xft.dpi when the desktop sets it (as desktops do for scaling), else the
// physical size the server reports.
int ScreenDpi(Display* display, int screen) {
  if (const char* xft = XGetDefault(display, "Xft", "dpi")) {
    const long dpi = std::strtol(xft, nullptr, 10);
    if (dpi > 0 && dpi < 10000) return static_cast<int>(dpi);
  }
  const int mm = DisplayWidthMM(display, screen);
  if (mm <= 0) return 96;
  return static_cast<int>(std::lround(DisplayWidth(display, screen) * 25.4 / mm));
}

MaskedFormat FormatOfImage(const XImage* image) {
  return {image->bits_per_pixel, static_cast<DWORD>(image->red_mask), static_cast<DWORD>(image->green_mask),
          static_cast<DWORD>(image->blue_mask), image->byte_order == MSBFirst};
}

// True-colour pixels of 16, 24 or 32 bits are converted; other visuals fail.
bool Convert(const XImage* image, const PixelBuffer& out) {
  if (image->bits_per_pixel != 16 && image->bits_per_pixel != 24 && image->bits_per_pixel != 32) return false;
  if (image->red_mask == 0 || image->green_mask == 0 || image->blue_mask == 0) return false;
  ConvertPixels(reinterpret_cast<const BYTE*>(image->data), image->bytes_per_line, FormatOfImage(image), out);
  return true;
}

}  // namespace

ScreenInfo GetScreenInfo() {
  Display* display = Connection();
  if (!display) return {};
  const int screen = DefaultScreen(display);
  return {DisplayWidth(display, screen), DisplayHeight(display, screen),
          PixmapBits(display, DefaultDepth(display, screen)), ScreenDpi(display, screen)};
}

bool CopyScreen(const RECT& area, const PixelBuffer& out) {
  Display* display = Connection();
  if (!display) return false;
  const int width = area.right - area.left, height = area.bottom - area.top;
  if (width <= 0 || height <= 0) return true;
  std::lock_guard<std::mutex> hold(read_lock);
  // Each band is converted as it arrives, while the server copies the next.
  bool converted = true;
  auto convertBand = [&](const XImage* band, int first) {
    PixelBuffer rows = out;
    rows.bits = out.bits + first * out.stride;
    rows.height = band->height;
    converted = Convert(band, rows) && converted;
  };
  if (shm_allowed && shm.Read(display, Root(), area.left, area.top, width, height, convertBand)) return converted;
  ErrorTrap trap;
  XImage* image = XGetImage(display, Root(), area.left, area.top, width, height, AllPlanes, ZPixmap);
  const bool ok = image && trap.Errors() == 0 && Convert(image, out);
  if (image) XDestroyImage(image);
  return ok;
}

void PrepareCopyScreen(const RECT& area) {
  Display* display = Connection();
  if (!display) return;
  std::lock_guard<std::mutex> hold(read_lock);
  if (shm_allowed) {
    shm.Prepare(display, Root(), area.left, area.top, area.right - area.left, area.bottom - area.top);
  }
}

void AllowSharedMemory(bool allow) {
  std::lock_guard<std::mutex> hold(read_lock);
  shm_allowed = allow;
}

void CloseScreen() {
  std::lock_guard<std::mutex> hold(read_lock);
  shm.Release();
}

}  // namespace z::display::x11
