// Two interchangeable colour reducers behind one interface: type 1 limits
// every channel to 16 levels with Floyd-Steinberg error diffusion, in place;
// type 2 maps a 16- or 24-bit picture onto an 8-bit picture's colour table.
// Both stop between rows when the library-wide abort flag is raised.
#pragma once

#include "imaging/core/base/img_bits.h"

constexpr int IMG_REDUCER_ERROR_DIFFUSION = 1;
constexpr int IMG_REDUCER_PALETTE_MAPPING = 2;

class ImgColorReducer {
 public:
  // Binds the two pictures and checks them; colorCount is not used.
  virtual bool Prepare(const ImgBits& source, const ImgBits& destination, int colorCount) = 0;
  // Processes every row; true also when the abort flag stopped it early.
  virtual bool Run() = 0;
  virtual void Destroy() = 0;

 protected:
  ~ImgColorReducer() = default;
};

// Stores a new reducer of type 1 or 2 in out (null when memory ran out) and
// returns true; any other type gives false and null.
bool ImgCreateColorReducer(int type, ImgColorReducer** out);

// Owns a reducer; ends it through its Destroy.
class ImgColorReducerHandle {
 public:
  ImgColorReducerHandle() = default;
  ImgColorReducerHandle(const ImgColorReducerHandle&) = delete;
  ImgColorReducerHandle& operator=(const ImgColorReducerHandle&) = delete;
  ImgColorReducerHandle(ImgColorReducerHandle&& other) noexcept : reducer_(other.reducer_) { other.reducer_ = nullptr; }
  ~ImgColorReducerHandle() {
    if (reducer_) reducer_->Destroy();
  }
  ImgColorReducer** Out() { return &reducer_; }
  ImgColorReducer* operator->() const { return reducer_; }
  explicit operator bool() const { return reducer_ != nullptr; }

 private:
  ImgColorReducer* reducer_ = nullptr;
};
