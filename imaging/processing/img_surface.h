// An offscreen drawing surface: a bottom-up DIB with a memory device
// context, normally 16 bits per pixel (5-6-5), either its own or over the
// pixels of an existing picture.
#pragma once

#include "imaging/core/base/img_bits.h"
#include "platform/kernel/types.h"

struct ImgSurfaceInfo {
  int width;
  int height;
  int bytesPerPixel;
  int stride;
  int bitCount;
};

class ImgSurface {
 public:
  // A surface of its own; width 0 asks for the screen's size at 16 bits.
  ImgSurface(int width, int height, int bitCount);
  // A surface over picture's pixels, which stay their owner's.
  explicit ImgSurface(const ImgBits& picture);
  ImgSurface(const ImgSurface&) = delete;
  ImgSurface& operator=(const ImgSurface&) = delete;

  virtual ImgSurfaceInfo Info() const;
  // The memory device context with the bitmap selected, made on first request.
  virtual HDC DeviceContext();
  virtual int ResetOrigin();
  // Records the window; a surface of its own makes its bitmap. True when it has one.
  virtual bool Realize(HWND window);
  virtual bool IsValid() const { return pixels_ != nullptr; }
  virtual void* OriginPixel() const;
  // Gives up the device context and, when it made them, the bitmap and pixels.
  virtual void Release();
  virtual void Destroy();

 protected:
  virtual ~ImgSurface();

 private:
  HWND window_ = nullptr;
  DibDesc dib_{};
  void* pixels_ = nullptr;
  HDC dc_ = nullptr;
  HGDIOBJ previousBitmap_ = nullptr;
  ImgSurfaceInfo info_{};
  POINT origin_{0, 0};
  bool ownsDib_;
};
