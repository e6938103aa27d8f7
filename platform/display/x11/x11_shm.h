// Screen reads through the MIT-SHM extension: the server writes the pixels
// straight into a shared segment of a few bands of rows, used in turn. The
// segment is made for a read and released after it, unless Prepare made it
// ahead; then it serves the next read of that width.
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
  // Reads that part of the root window in bands of rows: `arrived(band,
  // first)` runs as each band's pixels are there (`band` is an image of just
  // those rows, valid during the call), while the server copies the next
  // ones into the segment's other slots. False when a band could not be read.
  template <typename Arrived>
  bool Read(Display* display, Window root, int x, int y, int width, int height, Arrived arrived) {
    const bool read = ReadBands(display, root, x, y, width, height, arrived);
    Release();  // a few MB in this process and in the server, seldom needed again soon
    return read;
  }
  // Readies the next read of that part of the root window: attaches the
  // segment (kept for that read) and has the server and this process put
  // its pages in place with one read whose pixels are thrown away.
  bool Prepare(Display* display, Window root, int x, int y, int width, int height);
  void Release();

 private:
  static constexpr int kBandRows = 32;  // a band stays in the cache until converted
  static constexpr int kSlots = 8;      // bands in flight at once

  template <typename Arrived>
  bool ReadBands(Display* display, Window root, int x, int y, int width, int height, Arrived arrived) {
    if (!Usable(display) || !Attach(display, width)) return false;
    const int bands = (height + kBandRows - 1) / kBandRows;
    requested_ = 0;
    pending_.assign(bands, 0);
    if (!RequestBands(display, root, x, y, height, std::min(bands, kSlots))) return false;
    for (int b = 0; b < bands; ++b) {
      if (!AwaitBand(display, b)) return DropBands(display, b + 1);
      XImage band = BandImage(b, std::min(kBandRows, height - b * kBandRows));
      arrived(static_cast<const XImage*>(&band), b * kBandRows);
      // The band's slot is free again: the server may fill it with a later band.
      if (requested_ < bands && !RequestBands(display, root, x, y, height, requested_ + 1)) {
        return DropBands(display, b + 1);
      }
    }
    return true;
  }

  bool Attach(Display* display, int width);
  // Asks for the bands from requested_ up to (not including) `until`.
  bool RequestBands(Display* display, Window root, int x, int y, int height, int until);
  bool AwaitBand(Display* display, int band);
  bool DropBands(Display* display, int from);  // false
  XImage BandImage(int band, int rows) const;

  Display* display_ = nullptr;
  XImage* image_ = nullptr;  // the whole segment: kSlots bands, one after another
  XShmSegmentInfo segment_{};
  int checked_ = -1;  // -1 not yet asked, else 0 or 1
  int requested_ = 0;                  // bands of the current read asked for so far
  std::vector<unsigned int> pending_;  // sequence numbers of the band requests
};

}  // namespace z::display::x11
