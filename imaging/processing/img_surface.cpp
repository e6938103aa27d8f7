/*
 * Manages a bitmap, its pixel address and a memory device context made on demand. An owned surface
 * only records its measurements when constructed and gets its bitmap in Realize; a borrowed one
 * takes the picture's handles at once and never frees them. Release undoes both kinds, and the
 * destructor calls it.
 */
#include "imaging/processing/img_surface.h"

#include "imaging/core/base/mem_alloc.h"
#include "platform/gdi/gdi.h"

namespace {

ImgSurfaceInfo InfoFor(int width, int height, int bitCount) {
  return {width, height, bitCount >= 8 ? bitCount / 8 : 1, static_cast<int>(DibStride(width, bitCount)), bitCount};
}

}  // namespace

ImgSurface::ImgSurface(int width, int height, int bitCount) : ownsDib_(true) {
  if (width == 0) {
    width = GetSystemMetrics(SM_CXSCREEN);
    height = GetSystemMetrics(SM_CYSCREEN);
    bitCount = 16;
  }
  info_ = InfoFor(width, height, bitCount);
}

ImgSurface::ImgSurface(const ImgBits& picture) : ownsDib_(false) {
  if (picture.header == nullptr) return;
  info_ = InfoFor(picture.header->biWidth, picture.header->biHeight, picture.header->biBitCount);
  dib_ = picture.dib;
  pixels_ = picture.bits;
}

ImgSurface::~ImgSurface() { Release(); }

void ImgSurface::Destroy() { delete this; }

ImgSurfaceInfo ImgSurface::Info() const { return info_; }

HDC ImgSurface::DeviceContext() {
  if (dc_ == nullptr && dib_.bitmap != nullptr) {
    dc_ = CreateCompatibleDC(nullptr);
    if (dc_) previousBitmap_ = SelectObject(dc_, dib_.bitmap);
  }
  return dc_;
}

int ImgSurface::ResetOrigin() {
  origin_ = {0, 0};
  return 1;
}

// Can be called again: an existing bitmap is kept, and a failed creation clears dib_ so that the
// next call retries. A borrowed surface merely reports whether its picture has a bitmap.
bool ImgSurface::Realize(HWND window) {
  window_ = window;
  if (ownsDib_ && dib_.bitmap == nullptr && info_.width > 0 && info_.height > 0) {
    if (GetMemAlloc()->CreateDib(&dib_, info_.width, info_.height, info_.bitCount, nullptr, 0)) {
      pixels_ = dib_.bits;
    } else {
      dib_ = {};
    }
  }
  return dib_.bitmap != nullptr;
}

void* ImgSurface::OriginPixel() const {
  if (pixels_ == nullptr) return nullptr;
  return static_cast<BYTE*>(pixels_) + static_cast<std::ptrdiff_t>(origin_.y) * info_.stride +
         origin_.x * info_.bytesPerPixel;
}

void ImgSurface::Release() {
  if (dc_) {
    // GDI does not delete a bitmap that is still selected into a device context, so the old one
    // goes back before FreeDib.
    SelectObject(dc_, previousBitmap_);
    DeleteDC(dc_);
  }
  dc_ = nullptr;
  previousBitmap_ = nullptr;
  if (ownsDib_ && dib_.bitmap) GetMemAlloc()->FreeDib(&dib_);
  dib_ = {};
  pixels_ = nullptr;
}
