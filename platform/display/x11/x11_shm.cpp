#include "platform/display/x11/x11_shm.h"

#include <sys/ipc.h>
#include <sys/shm.h>

#include "platform/display/x11/x11_display.h"

namespace z::display::x11 {

ShmReader::~ShmReader() { Release(); }

bool ShmReader::Usable(Display* display) {
  if (display != display_) {
    Release();
    display_ = display;
    checked_ = -1;
  }
  if (checked_ < 0) checked_ = XShmQueryExtension(display) ? 1 : 0;
  return checked_ == 1;
}

bool ShmReader::Attach(Display* display, int width, int height) {
  if (image_ && image_->width == width && image_->height == height) return true;
  Release();
  display_ = display;
  const int screen = DefaultScreen(display);
  image_ = XShmCreateImage(display, DefaultVisual(display, screen), DefaultDepth(display, screen), ZPixmap, nullptr,
                           &segment_, width, height);
  if (!image_) return false;
  segment_.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(image_->bytes_per_line) * height, IPC_CREAT | 0600);
  if (segment_.shmid < 0) {
    Release();
    return false;
  }
  segment_.shmaddr = image_->data = static_cast<char*>(shmat(segment_.shmid, nullptr, 0));
  segment_.readOnly = False;
  // Marked for removal at once: the segment goes away with the last detach,
  // even if the process dies.
  shmctl(segment_.shmid, IPC_RMID, nullptr);
  if (segment_.shmaddr == reinterpret_cast<char*>(-1)) {
    segment_.shmaddr = image_->data = nullptr;
    Release();
    return false;
  }
  ErrorTrap trap;
  XShmAttach(display, &segment_);
  if (trap.Errors() != 0) {  // a remote server cannot reach our memory
    checked_ = 0;
    Release();
    return false;
  }
  return true;
}

XImage* ShmReader::Read(Display* display, Window root, int x, int y, int width, int height) {
  if (!Usable(display) || !Attach(display, width, height)) return nullptr;
  // The reply (or the error in its place) is waited for, so the status tells.
  return XShmGetImage(display, root, image_, x, y, AllPlanes) ? image_ : nullptr;
}

void ShmReader::Release() {
  if (!image_) return;
  if (display_ && segment_.shmaddr) {
    ErrorTrap trap;
    XShmDetach(display_, &segment_);
    trap.Errors();
  }
  if (segment_.shmaddr) shmdt(segment_.shmaddr);
  image_->data = nullptr;
  XDestroyImage(image_);
  image_ = nullptr;
  segment_ = {};
}

}  // namespace z::display::x11
