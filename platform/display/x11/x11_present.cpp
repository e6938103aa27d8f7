// Presenting a window's backing store: the dirty part is put into the X
// window, through a shared-memory image when the server offers one.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/display/pixels.h"
#include "platform/display/x11/x11_display.h"
#include "platform/display/x11/x11_windows.h"

namespace z::display::x11 {

namespace {

// A shared-memory image of one window's size.
class ShmImage {
 public:
  ~ShmImage() { Release(); }
  // Creates the image header, then the segment, maps it here and last attaches the server. A false
  // return may leave some of these steps done; Release, run by the destructor, undoes just those,
  // so the caller only has to drop the object.
  bool Make(Display* d, Visual* visual, int depth, int width, int height) {
    image_ = XShmCreateImage(d, visual, static_cast<unsigned>(depth), ZPixmap, nullptr, &segment_,
                             static_cast<unsigned>(width), static_cast<unsigned>(height));
    if (!image_) return false;
    segment_.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(image_->bytes_per_line) * height, IPC_CREAT | 0600);
    if (segment_.shmid < 0) return false;
    segment_.shmaddr = image_->data = static_cast<char*>(shmat(segment_.shmid, nullptr, 0));
    // Marking the segment now means it cannot outlive its users; Linux still lets the server
    // attach it below while this process has it mapped.
    shmctl(segment_.shmid, IPC_RMID, nullptr);
    // shmat reports failure as -1, not null. The pointer is cleared so that Release does not try
    // to unmap it.
    if (segment_.shmaddr == reinterpret_cast<char*>(-1)) {
      segment_.shmaddr = image_->data = nullptr;
      return false;
    }
    // The server only reads the pixels when it puts them.
    segment_.readOnly = True;
    ErrorTrap trap;
    XShmAttach(d, &segment_);
    // A refused attach comes back as an X error, not as a return value, so only the trap can tell
    // whether it worked.
    attached_ = trap.Errors() == 0;
    display_ = d;
    return attached_;
  }
  void Release() {
    if (attached_) {
      // Not waited for: every put was, so the server reads the segment no
      // more, and the segment, marked for removal, lasts until both have let
      // go. Whoever lets go last frees its pages; let that be the server.
      XShmDetach(display_, &segment_);
      XFlush(display_);
    }
    if (segment_.shmaddr) shmdt(segment_.shmaddr);
    if (image_) {
      // XDestroyImage would free the data, but these pixels belong to the segment and not to the
      // heap.
      image_->data = nullptr;
      XDestroyImage(image_);
    }
    image_ = nullptr;
    segment_ = {};
    attached_ = false;
  }
  XImage* image() const { return image_; }

 private:
  Display* display_ = nullptr;
  XImage* image_ = nullptr;
  XShmSegmentInfo segment_{};
  bool attached_ = false;
};

// The shared image kept for one window, with the store size it was made for; another size means a
// new image.
struct Presentation {
  int width = 0, height = 0;
  std::unique_ptr<ShmImage> shm;
};

// Guards the map, the cached GC and shmUsable; both public functions below take it before touching
// them.
std::mutex presentLock;
std::unordered_map<Window, Presentation> presentations;
GC gc = nullptr;
Display* gcDisplay = nullptr;
int shmUsable = -1;  // -1 not yet asked

// The layout of the screen's pixels in PixelBuffer terms; false for visuals
// we cannot write (not true colour).
bool ScreenLayout(Display* d, PixelLayout* layout) {
  Visual* v = DefaultVisual(d, DefaultScreen(d));
  const int depth = DefaultDepth(d, DefaultScreen(d));
  // The layouts chosen below describe pixels stored low byte first.
  if (ImageByteOrder(d) != LSBFirst) return false;
  if (v->red_mask == 0xFF0000 && v->green_mask == 0xFF00 && v->blue_mask == 0xFF && depth >= 24) {
    int count = 0;
    XPixmapFormatValues* formats = XListPixmapFormats(d, &count);
    // Depth is not storage size: depth 24 may take 24 or 32 bits per pixel, and the server's
    // format list says which. 32 stands if the depth is not listed.
    int bits = 32;
    for (int i = 0; i < count; ++i) {
      if (formats[i].depth == depth) bits = formats[i].bits_per_pixel;
    }
    if (formats) XFree(formats);
    *layout = bits == 24 ? PixelLayout::Bgr24 : PixelLayout::Bgrx32;
    return true;
  }
  if (v->red_mask == 0xF800 && v->green_mask == 0x07E0 && v->blue_mask == 0x1F) {
    *layout = PixelLayout::Rgb565;
    return true;
  }
  if (v->red_mask == 0x7C00 && v->green_mask == 0x03E0 && v->blue_mask == 0x1F) {
    *layout = PixelLayout::Rgb555;
    return true;
  }
  return false;
}

GC SharedGc(Display* d) {
  if (gc && gcDisplay == d) return gc;
  gc = XCreateGC(d, Root(), 0, nullptr);
  gcDisplay = d;
  return gc;
}

// Asks the server once. PutShared may later turn the answer to 0, which then holds for every
// window.
bool UseShm(Display* d) {
  if (shmUsable < 0) shmUsable = XShmQueryExtension(d) ? 1 : 0;
  return shmUsable == 1;
}

// Copies the dirty rows, converted, into an image laid out like the screen.
void Fill(XImage* image, PixelLayout layout, const PixelBuffer& store, const RECT& r, int atX, int atY) {
  const int width = r.right - r.left, height = r.bottom - r.top;
  const int bpp = BytesPerPixel(layout);
  // `out` covers just the dirty part of the image. With 4-byte pixels and 400-byte lines, (10, 5)
  // starts at 5 * 400 + 10 * 4 = 2040.
  PixelBuffer out{reinterpret_cast<BYTE*>(image->data) + static_cast<std::ptrdiff_t>(atY) * image->bytes_per_line + atX * bpp,
                  image->bytes_per_line, width, height, layout};
  const BYTE* src = store.bits + static_cast<std::ptrdiff_t>(r.top) * store.stride + r.left * BytesPerPixel(store.layout);
  ConvertPixels(src, store.stride, FormatOf(store.layout), out);
}

void PutPlain(Display* d, Window w, PixelLayout layout, const PixelBuffer& store, const RECT& r) {
  const int width = r.right - r.left, height = r.bottom - r.top;
  const int bpp = BytesPerPixel(layout);
  // Rows are padded to 4 bytes, matching the 32-bit pad given to XCreateImage: 5 pixels of 3 bytes
  // take 15, rounded up to 16.
  const int stride = (width * bpp + 3) & ~3;
  std::vector<char> pixels(static_cast<std::size_t>(stride) * height);
  const int screen = DefaultScreen(d);
  XImage* image = XCreateImage(d, DefaultVisual(d, screen), static_cast<unsigned>(DefaultDepth(d, screen)), ZPixmap,
                               0, pixels.data(), static_cast<unsigned>(width), static_cast<unsigned>(height), 32,
                               stride);
  if (!image) return;
  Fill(image, layout, store, r, 0, 0);
  XPutImage(d, w, SharedGc(d), image, 0, 0, r.left, r.top, static_cast<unsigned>(width), static_cast<unsigned>(height));
  // The vector owns the pixels, so XDestroyImage must not free them.
  image->data = nullptr;
  XDestroyImage(image);
}

bool PutShared(Display* d, Window w, Presentation& p, PixelLayout layout, const PixelBuffer& store, const RECT& r) {
  // The image has the size of the whole store, not of the dirty part, so it serves later puts
  // until the window is resized. Assigning the new one releases the old.
  if (!p.shm || p.width != store.width || p.height != store.height) {
    p.shm = std::make_unique<ShmImage>();
    p.width = store.width;
    p.height = store.height;
    const int screen = DefaultScreen(d);
    if (!p.shm->Make(d, DefaultVisual(d, screen), DefaultDepth(d, screen), store.width, store.height)) {
      p.shm.reset();
      shmUsable = 0;  // a remote server: plain images from now on
      return false;
    }
  }
  // The dirty part sits at its own place in the image, which is why source and target coordinates
  // are the same in the put.
  Fill(p.shm->image(), layout, store, r, r.left, r.top);
  // False asks for no completion event; the XSync does the waiting instead.
  XShmPutImage(d, w, SharedGc(d), p.shm->image(), r.left, r.top, r.left, r.top,
               static_cast<unsigned>(r.right - r.left), static_cast<unsigned>(r.bottom - r.top), False);
  XSync(d, False);  // the server has read the segment before it is written again
  return true;
}

}  // namespace

void PresentNativeWindow(NativeWindow window, const PixelBuffer& store, const RECT& dirty) {
  Display* d = Connection();
  if (!d || !window || !store.bits) return;
  // Clips to the store, since Fill does no bounds checks: for a 100 x 80 store, dirty (-5, 10,
  // 120, 30) becomes (0, 10, 100, 30). A part wholly outside turns out empty and nothing is sent.
  const RECT r{std::max<LONG>(0, dirty.left), std::max<LONG>(0, dirty.top), std::min<LONG>(store.width, dirty.right),
               std::min<LONG>(store.height, dirty.bottom)};
  if (r.right <= r.left || r.bottom <= r.top) return;
  std::lock_guard<std::mutex> hold(presentLock);
  PixelLayout layout;
  if (!ScreenLayout(d, &layout)) return;
  const Window w = static_cast<Window>(window);
  ErrorTrap trap;
  // The map entry is made only when shared memory is usable, as the && stops before it otherwise.
  // A failed PutShared has put nothing, so the plain put draws the same part.
  if (!UseShm(d) || !PutShared(d, w, presentations[w], layout, store, r)) PutPlain(d, w, layout, store, r);
  XFlush(d);
  WakeEventReader();
}

// Erasing the entry destroys its shared image. An unknown window is ignored, and a later present
// makes the image anew.
void ReleasePresentation(NativeWindow window) {
  std::lock_guard<std::mutex> hold(presentLock);
  presentations.erase(static_cast<Window>(window));
}

}  // namespace z::display::x11
