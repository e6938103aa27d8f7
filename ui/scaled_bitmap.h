// A bitmap loaded from a file or a resource and enlarged by a whole factor,
// for pictures drawn at the handheld's size on a high-resolution screen.
#pragma once

#include "platform/kernel/types.h"

class ScaledBitmap {
 public:
  ScaledBitmap() = default;
  ScaledBitmap(const ScaledBitmap&) = delete;
  ScaledBitmap& operator=(const ScaledBitmap&) = delete;
  ~ScaledBitmap() { Free(); }

  // None when no such file exists (the held bitmap then stays).
  HBITMAP LoadFile(LPCWSTR path, int factor);
  HBITMAP LoadResource(UINT bitmap_id, HINSTANCE instance, int factor);
  // The bitmap held afterwards; unchanged on any failure.
  HBITMAP Scale(int factor);
  void Free();

  HBITMAP Bitmap() const { return bitmap_; }

 private:
  void Hold(HBITMAP bitmap, int factor);

  // A plain bitmap, or the enlarged DIB section that replaced it.
  HBITMAP bitmap_ = nullptr;
};
