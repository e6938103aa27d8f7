/*
 * Copies all outputs at once into shared memory and describes the results as Pictures. CopyFrames
 * requests a frame for each output and pumps events; a frame's events first describe the buffer it
 * needs, StartCopy then creates that buffer and asks for the copy, and a ready or failed event
 * ends it. The handlers run inside DispatchUntil on the calling thread, so the FrameCopy fields
 * need no lock. PictureOf is meant for copies that became ready, and its result points into the
 * copy's memory.
 */
#include "platform/display/wayland/screencopy/frame_copy.h"

#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>

#include <chrono>

namespace z::display::wayland {

namespace {

// An output that stops rendering (switched off) never finishes its copy.
constexpr auto kCopyTimeout = std::chrono::seconds(5);

// The first character lands in the lowest byte, so 'A', 'B', '2', '4' gives 0x34324241. wl_shm
// uses these codes for its formats, except for ARGB8888 and XRGB8888, which have small numbers of
// their own.
constexpr uint32_t Fourcc(char a, char b, char c, char d) {
  return static_cast<uint32_t>(a) | static_cast<uint32_t>(b) << 8 | static_cast<uint32_t>(c) << 16 |
         static_cast<uint32_t>(d) << 24;
}

void StartCopy(FrameCopy* copy, wl_shm* shm) {
  // Marking the copy failed when there is no offer or no buffer lets AllDone finish; otherwise the
  // wait would last until the time-out.
  if (!copy->offered || !copy->memory.Create(shm, copy->format, copy->width, copy->height, copy->stride)) {
    copy->failed = true;
    return;
  }
  zwlr_screencopy_frame_v1_copy(copy->frame.get(), copy->memory.buffer());
}

// What a frame's handlers get as their data: the copy to fill, and the wl_shm that StartCopy needs
// to make its buffer.
struct Listening {
  FrameCopy* copy;
  wl_shm* shm;
};

void OnBuffer(void* data, zwlr_screencopy_frame_v1* frame, uint32_t format, uint32_t width, uint32_t height,
              uint32_t stride) {
  auto* l = static_cast<Listening*>(data);
  FrameCopy* c = l->copy;
  c->format = format;
  c->width = static_cast<int>(width);
  c->height = static_cast<int>(height);
  c->stride = static_cast<int>(stride);
  c->offered = true;
  // Before version 3 no buffer_done follows: the shared-memory offer is all.
  if (zwlr_screencopy_frame_v1_get_version(frame) < 3) StartCopy(c, l->shm);
}

void OnFlags(void* data, zwlr_screencopy_frame_v1*, uint32_t flags) {
  static_cast<Listening*>(data)->copy->bottomUp = flags & ZWLR_SCREENCOPY_FRAME_V1_FLAGS_Y_INVERT;
}

void OnReady(void* data, zwlr_screencopy_frame_v1*, uint32_t, uint32_t, uint32_t) {
  static_cast<Listening*>(data)->copy->ready = true;
}

void OnFailed(void* data, zwlr_screencopy_frame_v1*) { static_cast<Listening*>(data)->copy->failed = true; }

void OnDamage(void*, zwlr_screencopy_frame_v1*, uint32_t, uint32_t, uint32_t, uint32_t) {}
// Ignored, as the copy goes through shared memory, but the entry must exist: libwayland aborts on
// an event whose handler is null.
void OnDmabuf(void*, zwlr_screencopy_frame_v1*, uint32_t, uint32_t, uint32_t) {}

void OnBufferDone(void* data, zwlr_screencopy_frame_v1*) {
  auto* l = static_cast<Listening*>(data);
  StartCopy(l->copy, l->shm);
}

const zwlr_screencopy_frame_v1_listener kFrameListener = {OnBuffer, OnFlags,  OnReady,     OnFailed,
                                                          OnDamage, OnDmabuf, OnBufferDone};

bool AllDone(const std::vector<FrameCopy>& copies) {
  for (const FrameCopy& c : copies) {
    // A failed copy counts as finished, so the caller must still check ready on each one.
    if (!c.ready && !c.failed) return false;
  }
  return true;
}

// Reads and dispatches events until `done`, for at most the copy time-out.
template <typename Done>
bool DispatchUntil(wl_display* display, Done done) {
  const auto end = std::chrono::steady_clock::now() + kCopyTimeout;
  while (!done()) {
    // Handlers may have queued new requests, such as the copy itself; they must be sent before
    // sleeping in poll, or the compositor would have nothing to answer.
    if (wl_display_flush(display) < 0) return false;
    // A non-zero result means events are already queued. They are dispatched first and the
    // condition is tested again, since they may be the ones awaited.
    if (wl_display_prepare_read(display) != 0) {
      if (wl_display_dispatch_pending(display) < 0) return false;
      continue;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    pollfd p{wl_display_get_fd(display), POLLIN, 0};
    if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) {
      // A successful prepare_read must be followed by a read or a cancel, or other readers of this
      // display would block.
      wl_display_cancel_read(display);
      return false;
    }
    if (wl_display_read_events(display) < 0 || wl_display_dispatch_pending(display) < 0) return false;
  }
  return true;
}

}  // namespace

SharedBuffer::~SharedBuffer() {
  // The wl_buffer goes before the mapping under it; left to the member's own destructor, it would
  // go after.
  buffer_.reset();
  if (memory_) munmap(memory_, size_);
}

bool SharedBuffer::Create(wl_shm* shm, uint32_t format, int width, int height, int stride) {
  // Every format PictureOf accepts has 4 bytes per pixel, so a 1920-pixel row needs a stride of at
  // least 7680; longer rows with padding are fine.
  if (width <= 0 || height <= 0 || stride < width * 4) return false;
  const int fd = memfd_create("zerko-screen", MFD_CLOEXEC);
  if (fd < 0) return false;
  size_ = static_cast<std::size_t>(stride) * height;
  void* memory = ftruncate(fd, static_cast<off_t>(size_)) == 0
                     ? mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0)
                     : MAP_FAILED;
  if (memory != MAP_FAILED) {
    memory_ = memory;
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<int32_t>(size_));
    buffer_.reset(wl_shm_pool_create_buffer(pool, 0, width, height, stride, format));
    wl_shm_pool_destroy(pool);
  }
  // The mapping and the pool passed to the compositor keep the memory alive without this
  // descriptor. On failure buffer_ is still null, which gives the false result.
  close(fd);
  return buffer_ != nullptr;
}

bool CopyFrames(wl_display* display, Desktop& desktop, std::vector<FrameCopy>& copies) {
  // Sized once, before any address is taken: the listeners keep pointers to these elements and to
  // those of copies, so neither vector may grow during the wait.
  std::vector<Listening> listening(copies.size());
  for (std::size_t i = 0; i < copies.size(); ++i) {
    FrameCopy& c = copies[i];
    c.output = desktop.outputs[i].get();
    listening[i] = {&c, desktop.shm.get()};
    // The frame copied is the next one the compositor renders after this
    // request: it shows every window change the compositor had taken in.
    c.frame.reset(zwlr_screencopy_manager_v1_capture_output(desktop.screencopy.get(), 0, c.output->output.get()));
    zwlr_screencopy_frame_v1_add_listener(c.frame.get(), &kFrameListener, &listening[i]);
  }
  return DispatchUntil(display, [&] { return AllDone(copies); });
}

bool PictureOf(const FrameCopy& copy, Picture* picture) {
  MaskedFormat format;
  switch (copy.format) {
    case WL_SHM_FORMAT_ARGB8888:
    case WL_SHM_FORMAT_XRGB8888:
      format = {32, 0xFF0000, 0x00FF00, 0x0000FF};
      break;
    case Fourcc('A', 'B', '2', '4'):
    case Fourcc('X', 'B', '2', '4'):
      format = {32, 0x0000FF, 0x00FF00, 0xFF0000};
      break;
    case Fourcc('A', 'R', '3', '0'):
    case Fourcc('X', 'R', '3', '0'):
      // Ten bits per channel: red in bits 20 to 29, green in 10 to 19, blue in 0 to 9. The top two
      // bits are left out of the masks.
      format = {32, 0x3FF00000, 0x000FFC00, 0x000003FF};
      break;
    case Fourcc('A', 'B', '3', '0'):
    case Fourcc('X', 'B', '3', '0'):
      format = {32, 0x000003FF, 0x000FFC00, 0x3FF00000};
      break;
    default:
      return false;
  }
  *picture = {copy.memory.bits(), copy.stride, copy.width, copy.height, format, copy.bottomUp, copy.output->transform};
  return true;
}

}  // namespace z::display::wayland
