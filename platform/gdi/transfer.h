// The pixel work under BitBlt, PatBlt and StretchBlt: rows of pixel values
// through a converter and a raster operation.
#pragma once

#include "platform/gdi/pixel_converter.h"
#include "platform/gdi/dc_object.h"

namespace z::gdi {

// The brush of a context as a pixel of the destination format; false for the null brush.
bool PatternPixel(const Dc& dc, const PixelFormat& format, DWORD* pixel);

// Fills `area` (surface coordinates, inside the surface) with op(P, D).
void FillRows(const Surface& dst, const RECT& area, BYTE code, DWORD pattern);

// Combines `area` of dst with the source pixels starting at `from`.
void TransferRows(const Surface& dst, const RECT& area, const Surface& src, POINT from, BYTE code, DWORD pattern,
                  PixelConverter& convert);

// Source pixels of a context for one transfer: the surface itself, or for a
// screen that can only be read, a copy of the part asked for.
class SourcePixels {
 public:
  // The bounds of the source surface (its whole size).
  static bool Bounds(const Dc& dc, RECT* bounds);
  // Makes `area` (source surface coordinates, inside its bounds) readable;
  // false with the last error set (the display's reason for a screen).
  bool Load(const Dc& dc, const RECT& area);
  const Surface& surface() const { return surface_; }
  // Where `area`'s top-left pixel lies in surface().
  POINT Origin() const { return origin_; }

 private:
  Surface surface_;
  POINT origin_{0, 0};
  std::vector<DWORD> copy_;
};

// Converts source pixels to the destination format with the monochrome
// rules: a monochrome bitmap drawn onto colour takes the destination's text
// (0) and background (1) colours; colour drawn onto a monochrome bitmap is 1
// where it equals the source's background colour.
PixelConverter ConverterFor(const Dc& src, const PixelFormat& from, const Dc& dst, const PixelFormat& to,
                            RGBQUAD monoColors[2]);

// Copies the screen straight into the destination when the source is the
// screen and the destination has a display layout; Failed leaves the
// display's reason as the last error.
enum class DirectCopy { NotApplicable, Copied, Failed };
DirectCopy CopyScreenDirect(const Dc& src, const RECT& srcArea, const Surface& dst, const RECT& dstArea);

}  // namespace z::gdi
