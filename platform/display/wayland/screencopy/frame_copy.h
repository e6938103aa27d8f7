// One output's contents copied by wlr-screencopy into shared memory.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/display/wayland/picture.h"
#include "platform/display/wayland/screencopy/desktop_outputs.h"

namespace z::display::wayland {

// A memory-mapped buffer of the compositor's format, unmapped with the object.
class SharedBuffer {
 public:
  SharedBuffer() = default;
  SharedBuffer(const SharedBuffer&) = delete;
  SharedBuffer& operator=(const SharedBuffer&) = delete;
  ~SharedBuffer();
  // Maps width x height pixels of `format` (a wl_shm format), rows `stride` apart.
  bool Create(wl_shm* shm, uint32_t format, int width, int height, int stride);
  wl_buffer* buffer() const { return buffer_.get(); }
  const BYTE* bits() const { return static_cast<const BYTE*>(memory_); }

 private:
  Proxy<wl_buffer> buffer_;
  void* memory_ = nullptr;
  std::size_t size_ = 0;
};

struct FrameCopy {
  Output* output = nullptr;
  Proxy<zwlr_screencopy_frame_v1> frame;
  SharedBuffer memory;
  uint32_t format = 0;
  int width = 0, height = 0, stride = 0;
  bool offered = false;  // a shared-memory buffer was offered
  bool bottomUp = false;
  bool ready = false, failed = false;
};

// Asks for a copy of each output (copies[i] for desktop.outputs[i]), all at
// once, and waits until every copy is ready or failed. False when the
// connection broke or the compositor did not answer in time.
bool CopyFrames(wl_display* display, Desktop& desktop, std::vector<FrameCopy>& copies);

// The copied picture, or false when its format is not one we read.
bool PictureOf(const FrameCopy& copy, Picture* picture);

}  // namespace z::display::wayland
