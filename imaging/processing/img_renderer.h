// Draws a picture into an offscreen 16-bit surface at any zoom, turned by a
// multiple of 90 degrees, scrolled and colour-adjusted, and paints the rest
// of the view in a background colour; the surface can then be copied to a
// device context.
#pragma once

#include "imaging/core/base/img_bits.h"
#include "imaging/processing/img_color_adjust.h"
#include "imaging/processing/img_scaler.h"
#include "imaging/processing/img_surface.h"
#include "imaging/processing/img_view_layout.h"

// The parameters every renderer starts with: no adjustment.
inline ImgAdjustParams imgDefaultAdjustParams{};

// The 5-6-5 form of a 0x00BBGGRR colour.
std::uint16_t ColorTo565(COLORREF color);

class ImgRenderer : public ImgViewLayout {
 public:
  ImgRenderer();
  ImgRenderer(const ImgRenderer&) = delete;
  ImgRenderer& operator=(const ImgRenderer&) = delete;
  virtual ~ImgRenderer();

  // A new 16-bit surface (width 0: the screen's size). True when it is ready.
  bool CreateSurface(HWND window, int width, int height);
  // A surface over a 16-bit picture's pixels; other depths are refused.
  bool CreateSurfaceForImage(HWND window, const ImgBits& picture);
  // Takes surface (now owned). True when one was given.
  bool AttachSurface(ImgSurface* surface);
  void ReleaseSurface();

  // Lays the picture out and draws it with the background around it.
  void Draw(const ImgBits& picture, double requestedZoom, int requestedRotation, const POINT* position,
            COLORREF background, const RECT* visible, DWORD flags);
  // Draws source of the picture into destination on the surface, then copies
  // that rectangle to dc. False without dc or when the scaler refuses.
  bool DrawToDC(HDC dc, const RECT& destinationRect, const RECT& sourceRect, const ImgBits& picture, bool smooth);
  // A rectangle on the surface in picture coordinates (rotation not counted).
  void SurfaceToPictureRect(RECT* rect) const;
  // Takes another renderer's surface size, layout and colour parameters.
  void CopyView(const ImgRenderer& other);
  // The other's surface pixels, when both surfaces hold the same number of bytes.
  void CopyPixels(const ImgRenderer& other);
  void FillRect(const RECT& rect, COLORREF color);

  ImgColorAdjust& ColorAdjust() { return colorAdjust_; }
  const ImgSurfaceInfo& SurfaceInfo() const { return surfaceInfo_; }
  void* SurfacePixels() const { return surfacePixels_; }
  ImgSurface* Surface() const { return surface_; }
  HWND Window() const { return window_; }

 private:
  bool TakeSurface(ImgSurface* surface, HWND window);
  bool DrawPicture(const ImgBits& picture, bool smooth);
  ImgScaler* Scaler(bool box);

  ImgSurface* surface_ = nullptr;
  ImgScalerHandle boxScaler_;
  ImgScalerHandle pointScaler_;
  ImgScaleRegion sourceRegion_{};
  ImgScaleRegion destinationRegion_{};
  ImgColorAdjust colorAdjust_{imgDefaultAdjustParams};
  HWND window_ = nullptr;
  void* surfacePixels_ = nullptr;
  ImgSurfaceInfo surfaceInfo_{};
};
