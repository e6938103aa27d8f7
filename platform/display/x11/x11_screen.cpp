// The screen of the X11 back end: the whole root window (every monitor).
#include "platform/display/x11/x11_screen.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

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
    int dpi = std::atoi(xft);
    if (dpi > 0) return dpi;
  }
  const int mm = DisplayWidthMM(display, screen);
  if (mm <= 0) return 96;
  return static_cast<int>(std::lround(DisplayWidth(display, screen) * 25.4 / mm));
}

MaskedFormat FormatOfImage(const XImage* image) {
  return {image->bits_per_pixel, static_cast<DWORD>(image->red_mask), static_cast<DWORD>(image->green_mask),
          static_cast<DWORD>(image->blue_mask), image->byte_order == MSBFirst};
}

// True-colour pixels of 16, 24 or 32 bits: what the conversion understands.
bool Convertible(const XImage* image) {
  if (image->bits_per_pixel != 16 && image->bits_per_pixel != 24 && image->bits_per_pixel != 32) return false;
  return image->red_mask != 0 && image->green_mask != 0 && image->blue_mask != 0;
}

}  // namespace

ScreenInfo GetScreenInfo() {
  Display* display = Connection();
  if (!display) return {};
  const int screen = DefaultScreen(display);
  return {DisplayWidth(display, screen), DisplayHeight(display, screen),
          PixmapBits(display, DefaultDepth(display, screen)), ScreenDpi(display, screen)};
}

namespace {

// The server copies the screen band by band into shared memory while a
// second thread converts the bands already there: the conversion hides
// behind the copy, and each band is converted while it is still in cache.
constexpr int kBandRows = 1080;

class BandConverter {
 public:
  BandConverter(const XImage* image, const PixelBuffer& out) : image_(image), out_(out) {}

  void Ready(int rows) {
    std::lock_guard<std::mutex> hold(lock_);
    ready_ = rows;
    wake_.notify_one();
  }
  void Finish() {
    std::lock_guard<std::mutex> hold(lock_);
    finished_ = true;
    wake_.notify_one();
  }
  // Converts rows as they become ready until Finish(); returns the rows done.
  int Run() {
    int done = 0;
    for (;;) {
      int ready;
      {
        std::unique_lock<std::mutex> hold(lock_);
        wake_.wait(hold, [&] { return ready_ > done || finished_; });
        ready = ready_;
        if (ready == done) return done;
      }
      Convert(done, ready);
      done = ready;
    }
  }
  void Convert(int first, int end) const {
    PixelBuffer rows = out_;
    rows.bits = out_.bits + first * out_.stride;
    rows.height = end - first;
    ConvertPixels(reinterpret_cast<const BYTE*>(image_->data) + static_cast<std::ptrdiff_t>(first) * image_->bytes_per_line,
                  image_->bytes_per_line, FormatOfImage(image_), rows);
  }

 private:
  const XImage* image_;
  PixelBuffer out_;
  std::mutex lock_;
  std::condition_variable wake_;
  int ready_ = 0;
  bool finished_ = false;
};

bool CopyThroughSharedMemory(Display* display, const RECT& area, const PixelBuffer& out) {
  const int width = area.right - area.left, height = area.bottom - area.top;
  const XImage* image = shm.Image(display, width, height);
  if (!image || !Convertible(image)) return false;
  BandConverter converter(image, out);
  std::thread worker;
  try {
    worker = std::thread([&converter] { converter.Run(); });
  } catch (...) {
    // No second thread: read everything, then convert here.
    if (!shm.ReadRows(display, Root(), area.left, area.top, 0, height)) return false;
    converter.Convert(0, height);
    return true;
  }
  bool ok = true;
  for (int top = 0; top < height && ok; top += kBandRows) {
    const int rows = std::min(kBandRows, height - top);
    ok = shm.ReadRows(display, Root(), area.left, area.top, top, rows);
    if (ok) converter.Ready(top + rows);
  }
  converter.Finish();
  worker.join();
  return ok;
}

}  // namespace

bool CopyScreen(const RECT& area, const PixelBuffer& out) {
  Display* display = Connection();
  if (!display) return false;
  const int width = area.right - area.left, height = area.bottom - area.top;
  if (width <= 0 || height <= 0) return true;
  std::lock_guard<std::mutex> hold(read_lock);
  if (shm_allowed && CopyThroughSharedMemory(display, area, out)) return true;
  ErrorTrap trap;
  XImage* image = XGetImage(display, Root(), area.left, area.top, width, height, AllPlanes, ZPixmap);
  const bool ok = image && trap.Errors() == 0 && Convertible(image);
  if (ok) ConvertPixels(reinterpret_cast<const BYTE*>(image->data), image->bytes_per_line, FormatOfImage(image), out);
  if (image) XDestroyImage(image);
  return ok;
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
