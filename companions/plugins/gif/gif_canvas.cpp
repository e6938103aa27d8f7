/*
 * Keeps the composed GIF screen in one buffer, as palette indices or as colours, with a second
 * buffer for areas to be restored. Reset prepares an empty screen; then each frame goes through
 * BeginFrame, a PutRow per row, and EndFrame, which counts it as drawn. A frame's disposal is
 * remembered and carried out by the next BeginFrame, so the finished frame stays readable in
 * between.
 */
#include "companions/plugins/gif/gif_canvas.h"

#include <algorithm>
#include <cstring>

#include "imaging/core/base/mem_alloc.h"

namespace {

constexpr BYTE kWhite = 0xFF;

}  // namespace

GifCanvas::~GifCanvas() { Free(); }

void GifCanvas::Free() {
  GetMemAlloc()->Free(pixels_);
  GetMemAlloc()->Free(saved_);
  pixels_ = saved_ = nullptr;
}

bool GifCanvas::Reset(const GifPlan& plan) {
  const bool sameShape = pixels_ && width_ == plan.width && height_ == plan.height && indexed_ == plan.indexed;
  if (!sameShape) {
    Free();
    width_ = plan.width;
    height_ = plan.height;
    indexed_ = plan.indexed;
    const std::size_t bytes = Stride() * static_cast<std::size_t>(height_);
    pixels_ = static_cast<BYTE*>(GetMemAlloc()->Alloc(bytes));
    saved_ = static_cast<BYTE*>(GetMemAlloc()->Alloc(bytes));
    if (!pixels_ || !saved_) {
      Free();
      // Marked as spoilt, so that GifCodec::Compose tries Reset again before drawing.
      drawn_ = -2;
      return false;
    }
  }
  clearIndex_ = plan.clearIndex;
  std::memset(pixels_, indexed_ ? clearIndex_ : kWhite, Stride() * static_cast<std::size_t>(height_));
  // Without a disposal the next Dispose changes nothing, even though disposed_ still holds an area
  // of the previous run.
  disposal_ = DISPOSAL_UNSPECIFIED;
  drawn_ = -1;
  return true;
}

GifCanvas::Area GifCanvas::Clip(const GifFrame& frame) const {
  Area a;
  // On a screen 100 wide, a frame at 90 of width 20 covers 90 to 100; one at 150 collapses to an
  // empty area.
  a.left = std::min(frame.left, width_);
  a.top = std::min(frame.top, height_);
  a.right = std::min(frame.left + frame.width, width_);
  a.bottom = std::min(frame.top + frame.height, height_);
  return a;
}

void GifCanvas::Dispose() {
  if (disposed_.Empty()) return;
  const std::size_t bpp = BytesPerPixel();
  const std::size_t bytes = static_cast<std::size_t>(disposed_.right - disposed_.left) * bpp;
  for (int y = disposed_.top; y < disposed_.bottom; ++y) {
    BYTE* row = pixels_ + y * Stride() + disposed_.left * bpp;
    if (disposal_ == DISPOSE_BACKGROUND) {
      std::memset(row, indexed_ ? clearIndex_ : kWhite, bytes);
    } else if (disposal_ == DISPOSE_PREVIOUS) {
      std::memcpy(row, saved_ + y * Stride() + disposed_.left * bpp, bytes);
    }
  }
}

void GifCanvas::BeginFrame(const GifFrame& frame) {
  // Must come before the area is saved below, or the copy would hold pixels of a frame that should
  // be gone.
  Dispose();
  frame_ = frame;
  area_ = Clip(frame);
  DWORD table[256];
  colorCount_ = TableColors(frame.colors, table);
  for (int i = 0; i < colorCount_; ++i) {
    colors_[3 * i] = static_cast<BYTE>(table[i]);
    colors_[3 * i + 1] = static_cast<BYTE>(table[i] >> 8);
    colors_[3 * i + 2] = static_cast<BYTE>(table[i] >> 16);
  }
  // Indices beyond the frame's table draw as black, not in colours left from an earlier frame.
  std::fill(colors_ + 3 * colorCount_, colors_ + sizeof colors_, BYTE{0});
  disposal_ = frame.disposal;
  disposed_ = area_;
  if (disposal_ == DISPOSE_PREVIOUS && !area_.Empty()) {
    const std::size_t bpp = BytesPerPixel();
    for (int y = area_.top; y < area_.bottom; ++y) {
      const std::size_t at = y * Stride() + area_.left * bpp;
      std::memcpy(saved_ + at, pixels_ + at, static_cast<std::size_t>(area_.right - area_.left) * bpp);
    }
  }
}

void GifCanvas::PutRow(int y, const BYTE* indices) {
  const int canvasY = frame_.top + y;
  if (canvasY < area_.top || canvasY >= area_.bottom) return;
  const int transparent = frame_.transparent;
  BYTE* out = pixels_ + canvasY * Stride();
  for (int x = area_.left; x < area_.right; ++x) {
    // Indices count from the frame's left edge, x from the screen's.
    const int index = indices[x - frame_.left];
    // Leaves what earlier frames drew; -1, giflib's value for no transparency, matches no index.
    if (index == transparent) continue;
    if (indexed_) {
      out[x] = static_cast<BYTE>(index);
    } else {
      std::memcpy(out + 3 * x, colors_ + 3 * index, 3);
    }
  }
}
