// Screen reads through the MIT-SHM extension: the server writes the pixels
// straight into a shared segment, which is kept between reads of one size.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

namespace z::display::x11 {

class ShmReader {
 public:
  ShmReader() = default;
  ~ShmReader();
  ShmReader(const ShmReader&) = delete;
  ShmReader& operator=(const ShmReader&) = delete;

  // False when the server offers no shared memory (or not to this client).
  bool Usable(Display* display);
  // That part of the root window in a shared image (kept while the size
  // stays, valid until the next call), or null.
  XImage* Read(Display* display, Window root, int x, int y, int width, int height);
  void Release();

 private:
  bool Attach(Display* display, int width, int height);

  Display* display_ = nullptr;
  XImage* image_ = nullptr;
  XShmSegmentInfo segment_{};
  int checked_ = -1;  // -1 not yet asked, else 0 or 1
};

}  // namespace z::display::x11
