// Screen reads through the MIT-SHM extension: the server writes the pixels
// straight into a shared segment, which is kept between reads of one size.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <algorithm>
#include <vector>

namespace z::display::x11 {

class ShmReader {
 public:
  ShmReader() = default;
  ~ShmReader();
  ShmReader(const ShmReader&) = delete;
  ShmReader& operator=(const ShmReader&) = delete;

  // False when the server offers no shared memory (or not to this client).
  bool Usable(Display* display);
  // Reads that part of the root window into a shared image (kept while the
  // size stays) in bands of rows, all asked for at once: `arrived(image,
  // first, rows)` runs as each band's pixels are there, while the server
  // copies the next ones. False when a band could not be read.
  template <typename Arrived>
  bool Read(Display* display, Window root, int x, int y, int width, int height, Arrived arrived) {
    if (!Usable(display) || !Attach(display, width, height)) return false;
    const int bands = (height + kBandRows - 1) / kBandRows;
    if (!RequestBands(display, root, x, y, bands)) return false;
    for (int b = 0; b < bands; ++b) {
      if (!AwaitBand(display, b)) return DropBands(display, b + 1, bands);
      arrived(static_cast<const XImage*>(image_), b * kBandRows, std::min(kBandRows, height - b * kBandRows));
    }
    return true;
  }
  void Release();

 private:
  static constexpr int kBandRows = 32;  // a band stays in the cache until converted

  bool Attach(Display* display, int width, int height);
  bool RequestBands(Display* display, Window root, int x, int y, int bands);
  bool AwaitBand(Display* display, int band);
  bool DropBands(Display* display, int from, int bands);  // false

  Display* display_ = nullptr;
  XImage* image_ = nullptr;
  XShmSegmentInfo segment_{};
  int checked_ = -1;  // -1 not yet asked, else 0 or 1
  std::vector<unsigned int> pending_;  // sequence numbers of the band requests in flight
};

}  // namespace z::display::x11
