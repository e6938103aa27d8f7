/*
 * Reads the root window in bands of 32 rows through a ring of eight slots in one shared segment.
 * Usable and Attach come first; RequestBands then fills the slots ahead, AwaitBand waits for each
 * band in order, and BandImage shows it to the caller before its slot is asked for again.
 * requested_ and pending_ tie requests to replies, and DropBands gives up the outstanding ones
 * after a failure. Nothing here locks, so calls on one reader must not overlap.
 */
#include "platform/display/x11/x11_shm.h"

#include <X11/Xlib-xcb.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/display/x11/x11_display.h"

namespace z::display::x11 {

namespace {
constexpr std::ptrdiff_t kPageBytes = 4096;
}  // namespace

ShmReader::~ShmReader() { Release(); }

// The old segment is released before display_ changes, because Release detaches through display_.
// A new display is asked afresh.
bool ShmReader::Usable(Display* display) {
  if (display != display_) {
    Release();
    display_ = display;
    checked_ = -1;
  }
  if (checked_ < 0) checked_ = XShmQueryExtension(display) ? 1 : 0;
  return checked_ == 1;
}

// Keeps the segment if the width matches; the height is always 8 * 32 = 256 rows. At 1920 pixels
// of 4 bytes that is 7680 * 256 = 1966080 bytes.
bool ShmReader::Attach(Display* display, int width) {
  if (image_ && image_->width == width) return true;
  Release();
  display_ = display;
  const int screen = DefaultScreen(display);
  image_ = XShmCreateImage(display, DefaultVisual(display, screen), DefaultDepth(display, screen), ZPixmap, nullptr,
                           &segment_, width, kSlots * kBandRows);
  if (!image_) return false;
  segment_.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(image_->bytes_per_line) * image_->height, IPC_CREAT | 0600);
  if (segment_.shmid < 0) {
    Release();
    return false;
  }
  segment_.shmaddr = image_->data = static_cast<char*>(shmat(segment_.shmid, nullptr, 0));
  // The server writes into this segment, so it needs write access.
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
  // A remote server cannot reach our memory. The trap also sees other
  // threads' errors, so only this one counts; any other failure of the
  // attach shows in the replies of the read.
  if (trap.Errors() == BadAccess) {
    // Usable now answers false until the display changes, so later reads fail without trying
    // again.
    checked_ = 0;
    Release();
    return false;
  }
  return true;
}

// Xlib's shared-memory read waits for each reply; through the connection's
// XCB side the bands are asked for ahead and the replies stream back.
bool ShmReader::RequestBands(Display* display, Window root, int x, int y, int height, int until) {
  xcb_connection_t* c = XGetXCBConnection(display);
  for (; requested_ < until; ++requested_) {
    // The last band may be shorter: at height 100, band 3 starts at row 96 and has 4 rows.
    const int top = requested_ * kBandRows, rows = std::min(kBandRows, height - top);
    // Band 9 goes to slot 1, so band 1 must have been consumed before it is requested.
    const std::uint32_t offset = static_cast<std::uint32_t>(requested_ % kSlots) * kBandRows * image_->bytes_per_line;
    const xcb_shm_get_image_cookie_t cookie =
        xcb_shm_get_image(c, static_cast<xcb_drawable_t>(root), static_cast<int16_t>(x), static_cast<int16_t>(y + top),
                          static_cast<uint16_t>(image_->width), static_cast<uint16_t>(rows), ~0u,
                          XCB_IMAGE_FORMAT_Z_PIXMAP, static_cast<xcb_shm_seg_t>(segment_.shmseg), offset);
    pending_[requested_] = cookie.sequence;
  }
  // Without the flush the requests could sit in the client's buffer and the server would not work
  // ahead.
  return xcb_flush(c) > 0;
}

bool ShmReader::AwaitBand(Display* display, int band) {
  xcb_generic_error_t* error = nullptr;
  // The reply means the pixels are in the slot. Reply and error are both ours to free, and either
  // may be null.
  xcb_shm_get_image_reply_t* reply =
      xcb_shm_get_image_reply(XGetXCBConnection(display), {pending_[band]}, &error);
  const bool ok = reply && !error;
  std::free(reply);
  std::free(error);
  return ok;
}

bool ShmReader::DropBands(Display* display, int from) {
  // Replies nobody collects would otherwise stay queued in XCB.
  for (int b = from; b < requested_; ++b) xcb_discard_reply(XGetXCBConnection(display), pending_[b]);
  return false;
}

// A shallow copy that points into the slot: it must not be destroyed as an image, and Release
// invalidates it.
XImage ShmReader::BandImage(int band, int rows) const {
  XImage part = *image_;
  part.data = image_->data + static_cast<std::ptrdiff_t>(band % kSlots) * kBandRows * image_->bytes_per_line;
  part.height = rows;
  return part;
}

bool ShmReader::Prepare(Display* display, Window root, int x, int y, int width, int height) {
  // volatile keeps the compiler from dropping reads whose values are not used.
  volatile char sink = 0;
  auto touch = [&](const XImage* band, int) {
    const std::ptrdiff_t bytes = static_cast<std::ptrdiff_t>(band->bytes_per_line) * band->height;
    for (std::ptrdiff_t at = 0; at < bytes; at += kPageBytes) sink = band->data[at];
  };
  // The height is capped at one pass over the slots, enough to touch the whole segment.
  return ReadBands(display, root, x, y, width, std::min(height, kSlots * kBandRows), touch);
}

void ShmReader::Release() {
  if (!image_) return;
  if (display_ && segment_.shmaddr) {
    // After a refused attach the server does not know the segment, and the detach error ends in
    // this trap.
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
