// The logical screen as a viewer shows it after each frame: frames drawn
// over what stays of the earlier ones (transparent pixels leave it), then
// each frame's disposal applied before the next one is drawn (left, cleared
// to transparent, or restored to what was there before). Transparent screen
// shows white. Holds table indices when one table serves, else colours.
#pragma once

#include "companions/plugins/gif/gif_file.h"
#include "companions/plugins/gif/gif_plan.h"

class GifCanvas {
 public:
  GifCanvas() = default;
  GifCanvas(const GifCanvas&) = delete;
  GifCanvas& operator=(const GifCanvas&) = delete;
  ~GifCanvas();

  // An empty screen for the plan; false when the memory cannot be had.
  bool Reset(const GifPlan& plan);
  // The last frame drawn, -1 before the first.
  int Drawn() const { return drawn_; }
  // Forgets what was drawn (a frame failed half way).
  void Spoil() { drawn_ = -2; }
  bool Spoilt() const { return drawn_ == -2; }

  void BeginFrame(const GifFrame& frame);
  // Row y of the current frame, its width of indices.
  void PutRow(int y, const BYTE* indices);
  void EndFrame() { ++drawn_; }

  int BytesPerPixel() const { return indexed_ ? 1 : 3; }
  const BYTE* Row(int y) const { return pixels_ + static_cast<std::size_t>(y) * Stride(); }

 private:
  struct Area {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool Empty() const { return right <= left || bottom <= top; }
  };
  std::size_t Stride() const { return static_cast<std::size_t>(width_) * BytesPerPixel(); }
  Area Clip(const GifFrame& frame) const;
  void Dispose();
  void Free();

  int width_ = 0;
  int height_ = 0;
  bool indexed_ = false;
  BYTE clearIndex_ = 0;
  BYTE* pixels_ = nullptr;
  BYTE* saved_ = nullptr;     // what a frame disposed by restoring covered
  int drawn_ = -1;

  // The current frame.
  GifFrame frame_;
  Area area_;
  BYTE colors_[256 * 3] = {};  // its table as blue, green, red
  int colorCount_ = 0;
  // The disposal still to apply, of the frame drawn last.
  int disposal_ = DISPOSAL_UNSPECIFIED;
  Area disposed_;
};
