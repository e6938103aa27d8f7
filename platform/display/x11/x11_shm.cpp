#include "platform/display/x11/x11_shm.h"

#include <X11/Xlib-xcb.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>

#include <cstdlib>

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

// Xlib's shared-memory read waits for each reply; through the connection's
// XCB side every band is asked for at once and the replies stream back.
bool ShmReader::RequestBands(Display* display, Window root, int x, int y, int bands) {
  xcb_connection_t* c = XGetXCBConnection(display);
  pending_.clear();
  for (int b = 0; b < bands; ++b) {
    const int top = b * kBandRows, rows = std::min(kBandRows, image_->height - top);
    const xcb_shm_get_image_cookie_t cookie = xcb_shm_get_image(
        c, static_cast<xcb_drawable_t>(root), static_cast<int16_t>(x), static_cast<int16_t>(y + top),
        static_cast<uint16_t>(image_->width), static_cast<uint16_t>(rows), ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP,
        static_cast<xcb_shm_seg_t>(segment_.shmseg), static_cast<uint32_t>(top) * image_->bytes_per_line);
    pending_.push_back(cookie.sequence);
  }
  return xcb_flush(c) > 0;
}

bool ShmReader::AwaitBand(Display* display, int band) {
  xcb_generic_error_t* error = nullptr;
  xcb_shm_get_image_reply_t* reply =
      xcb_shm_get_image_reply(XGetXCBConnection(display), {pending_[band]}, &error);
  const bool ok = reply && !error;
  std::free(reply);
  std::free(error);
  return ok;
}

bool ShmReader::DropBands(Display* display, int from, int bands) {
  for (int b = from; b < bands; ++b) xcb_discard_reply(XGetXCBConnection(display), pending_[b]);
  return false;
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
