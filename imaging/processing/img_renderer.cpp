/*
 * Turns a layout (destination, source, zoom, rotation) into pixels on a 16-bit bottom-up surface.
 * Draw gets the layout from ComputeLayout and DrawToDC from its caller; both then go through
 * DrawPicture, which expresses the turn as a start offset and two steps and hands the regions to a
 * scaler. A surface must be in place first, since drawing does nothing while surfacePixels_ is
 * null. Releasing the surface also drops both scalers, which are made again on demand.
 */
#include "imaging/processing/img_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "imaging/core/base/mem_alloc.h"
#include "platform/gdi/gdi.h"

namespace {

int Round(double value) { return static_cast<int>(std::round(value)); }

bool IsQuarter(int r) { return r == 90 || r == -270; }
bool IsHalf(int r) { return r == 180 || r == -180; }
bool IsThreeQuarters(int r) { return r == 270 || r == -90; }

}  // namespace

// Keeps the top 5, 6 and 5 bits of red, green and blue; red is the low byte of a COLORREF. For
// 0x00FF8040, red 0x40 gives 0x4000, green 0x80 gives 0x0400 and blue 0xFF gives 0x001F, together
// 0x441F.
std::uint16_t ColorTo565(COLORREF c) {
  return static_cast<std::uint16_t>((((c >> 10) << 5) & 0x07E0) | ((c >> 19) & 0x1F) | (((c >> 3) << 11) & 0xF800));
}

ImgRenderer::ImgRenderer() = default;

ImgRenderer::~ImgRenderer() {
  ReleaseSurface();
  colorAdjust_.ReleaseTables();
}

void ImgRenderer::ReleaseSurface() {
  pointScaler_.Reset();
  boxScaler_.Reset();
  if (surface_) surface_->Destroy();
  surface_ = nullptr;
  surfacePixels_ = nullptr;
  surfaceInfo_ = {};
}

// Stores the pointer before testing it, so a surface that fails to realize is still owned and is
// destroyed by the next ReleaseSurface. Callers release the old surface first; surfacePixels_ is
// therefore still null after a failure. Success resets clientRect to the whole surface.
bool ImgRenderer::TakeSurface(ImgSurface* surface, HWND window) {
  surface_ = surface;
  window_ = window;
  if (surface_ == nullptr || !surface_->Realize(window)) return false;
  surfaceInfo_ = surface_->Info();
  surfacePixels_ = surface_->OriginPixel();
  clientRect = {0, 0, surfaceInfo_.width, surfaceInfo_.height};
  return surfacePixels_ != nullptr;
}

bool ImgRenderer::CreateSurface(HWND window, int width, int height) {
  ReleaseSurface();
  return TakeSurface(new (std::nothrow) ImgSurface(width, height, 16), window);
}

bool ImgRenderer::CreateSurfaceForImage(HWND window, const ImgBits& picture) {
  ReleaseSurface();
  // FillRect writes two bytes per pixel and DrawPicture describes a 16-bit destination, so no
  // other depth can serve as a surface.
  if (picture.header == nullptr || picture.header->biBitCount != 16) return false;
  return TakeSurface(new (std::nothrow) ImgSurface(picture), window);
}

// The current surface is destroyed before the new one is taken, so the argument must not be the
// one already held. The result does not tell whether the surface has pixels; SurfacePixels does.
bool ImgRenderer::AttachSurface(ImgSurface* surface) {
  ReleaseSurface();
  if (surface == nullptr) return false;
  TakeSurface(surface, nullptr);
  return true;
}

void ImgRenderer::FillRect(const RECT& rect, COLORREF color) {
  if (surfacePixels_ == nullptr) return;
  const std::uint16_t value = ColorTo565(color);
  // Accepts rectangles with swapped sides and cuts them to the surface; one wholly outside leaves
  // the loops empty.
  const int left = std::max<LONG>(0, std::min(rect.left, rect.right));
  const int top = std::max<LONG>(0, std::min(rect.top, rect.bottom));
  const int right = std::min<LONG>(surfaceInfo_.width, std::max(rect.left, rect.right));
  const int bottom = std::min<LONG>(surfaceInfo_.height, std::max(rect.top, rect.bottom));
  auto* pixels = static_cast<BYTE*>(surfacePixels_);
  for (int y = bottom - 1; y >= top; --y) {
    // Rows are stored bottom-up: with height 100, y = 0 is stored row 99 and y = 99 is row 0.
    // Counting y down therefore walks memory upwards.
    BYTE* row = pixels + static_cast<std::ptrdiff_t>(surfaceInfo_.height - 1 - y) * surfaceInfo_.stride +
                static_cast<std::ptrdiff_t>(left) * surfaceInfo_.bytesPerPixel;
    for (int x = left; x < right; ++x, row += 2) std::memcpy(row, &value, 2);
  }
}

void ImgRenderer::Draw(const ImgBits& picture, double requestedZoom, int requestedRotation, const POINT* position,
                       COLORREF background, const RECT* visible, DWORD flags) {
  if (picture.header == nullptr) return;
  // The layout is computed even without a surface, so zoom, scroll and the rectangles are current
  // for callers that only need those.
  ComputeLayout(picture.header->biWidth, picture.header->biHeight, requestedZoom, requestedRotation, position,
                visible, flags);
  if (surfacePixels_ == nullptr) return;
  const RECT& r = clientRect;
  // Written as a negation so that NaN also ends here; there is no picture area to draw, only
  // background.
  if (!(zoom > 0)) {
    FillRect(r, background);
    return;
  }
  const RECT& d = destination;
  // The strips are cut from around the destination and leave the picture's own area alone. The
  // side strips run the full client height, so corners may be filled twice.
  if (d.top > 0) FillRect({r.left, r.top, r.right, d.top}, background);
  if (d.bottom < r.bottom) FillRect({r.left, d.bottom, r.right, r.bottom}, background);
  if (d.left > 0) FillRect({r.left, r.top, d.left, r.bottom}, background);
  if (d.right < r.right) FillRect({d.right, r.top, r.right, r.bottom}, background);
  DrawPicture(picture, flags & IMGVIEW_SMOOTH);
}

// Makes each scaler on first use and keeps it until ReleaseSurface. Returns null while there are
// no colour tables or when creation failed; a later call tries again.
ImgScaler* ImgRenderer::Scaler(bool box) {
  ImgScalerHandle& handle = box ? boxScaler_ : pointScaler_;
  if (!handle && colorAdjust_.HasTables()) {
    ImgScaler* made = nullptr;
    if (box) ImgCreateBoxScaler(&made, colorAdjust_.Red(), colorAdjust_.Green(), colorAdjust_.Blue());
    else ImgCreatePointScaler(&made, colorAdjust_.Red(), colorAdjust_.Green(), colorAdjust_.Blue());
    handle.Reset(made);
  }
  return handle.get();
}

// Expects destination and source to be set, with source in the coordinates of the turned picture.
// It also writes back: destination is cut to the surface and zoom is replaced by the ratio really
// drawn.
bool ImgRenderer::DrawPicture(const ImgBits& picture, bool smooth) {
  const BITMAPINFOHEADER* header = picture.header;
  if (header == nullptr || picture.bits == nullptr || surfacePixels_ == nullptr) return false;
  RECT& d = destination;
  const RECT& s = source;
  d.right = std::min<LONG>(d.right, surfaceInfo_.width);
  d.bottom = std::min<LONG>(d.bottom, surfaceInfo_.height);
  const int dw = d.right - d.left;
  const int dh = d.bottom - d.top;
  const int sw = s.right - s.left;
  const int sh = s.bottom - s.top;
  if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0 || d.left < 0 || d.top < 0) return false;
  // The longer source side gives the ratio, as rounding to whole pixels distorts it less there. A
  // 300 by 400 source drawn 200 high gives 0.5.
  const double z = sh >= sw ? static_cast<double>(dh) / sh : static_cast<double>(dw) / sw;
  zoom = z;
  const int w = header->biWidth;
  const int h = header->biHeight;
  const int b = header->biBitCount;
  sourceRegion_ = {w, h, b, b >= 8 ? b / 8 : 1, static_cast<int>(DibStride(w, b)), 0, 0, 0, 0, 0};
  const int stride = surfaceInfo_.stride;
  const int bpp = surfaceInfo_.bytesPerPixel;
  destinationRegion_ = {surfaceInfo_.width, surfaceInfo_.height, 16, bpp, stride, 0, 0, dw, dh, 0};
  // Byte offsets of the destination's four corners in the bottom-up surface. With height 100,
  // stride 200, 2 bytes per pixel, top 10 and left 5, topLeft is 200 * 89 + 10 = 17810; 20 rows
  // put bottomLeft at 17810 - 19 * 200 = 14010.
  const int topLeft = stride * (surfaceInfo_.height - d.top - 1) + d.left * bpp;
  const int bottomLeft = topLeft - (dh - 1) * stride;
  const int bottomRight = bottomLeft + (dw - 1) * bpp;
  const int topRight = topLeft + (dw - 1) * bpp;
  ImgScaleRegion& src = sourceRegion_;
  ImgScaleRegion& dst = destinationRegion_;
  // Source row 0 is the picture's bottom line, so each case sends the picture's bottom left corner
  // to the corner where the turn puts it. Here that is the bottom right: columns then run up the
  // screen and rows run left, a counterclockwise turn. Source sides are mapped back the same way:
  // for a picture 100 wide, s.bottom = 40 gives first column 60.
  if (IsQuarter(rotation)) {
    src.firstColumn = w - s.bottom, src.firstRow = h - s.right;
    dst.columns = dh, dst.rows = dw, dst.columnStep = stride, dst.rowStep = -bpp, dst.baseOffset = bottomRight;
  } else if (IsHalf(rotation)) {
    src.firstColumn = w - s.right, src.firstRow = s.top;
    dst.columnStep = -bpp, dst.rowStep = -stride, dst.baseOffset = topRight;
  } else if (IsThreeQuarters(rotation)) {
    src.firstColumn = s.top, src.firstRow = s.left;
    dst.columns = dh, dst.rows = dw, dst.columnStep = -stride, dst.rowStep = bpp, dst.baseOffset = topLeft;
  } else {
    src.firstColumn = s.left, src.firstRow = h - s.bottom;
    dst.baseOffset = bottomLeft;
  }
  // Rectangles from callers may reach outside the picture; the region stays inside it.
  src.firstColumn = std::clamp(src.firstColumn, 0, w - 1);
  src.firstRow = std::clamp(src.firstRow, 0, h - 1);
  // Derived from the destination counts, which are already swapped for quarter turns, and cut at
  // the picture's edge so that the region never runs past the last column or row.
  src.columns = std::min(Round(dst.columns / z), w - src.firstColumn);
  src.rows = std::min(Round(dst.rows / z), h - src.firstRow);
  // Box scaling is chosen only when smoothing is asked for and the width shrinks; otherwise the
  // point scaler runs.
  ImgScaler* scaler = Scaler(smooth && dw < sw);
  // Prepare precedes every Run because regions and zoom can change with each draw.
  if (scaler == nullptr || !scaler->Prepare(src, dst, z, DibColors(header))) return false;
  const void* pixels = picture.bits;
  return scaler->Run(surfacePixels_, &pixels);
}

// Overwrites the stored destination, source and zoom and does not restore them. The rotation of
// the last layout still applies.
bool ImgRenderer::DrawToDC(HDC dc, const RECT& destinationRect, const RECT& sourceRect, const ImgBits& picture,
                           bool smooth) {
  if (dc == nullptr) return false;
  destination = destinationRect;
  source = sourceRect;
  if (!DrawPicture(picture, smooth)) return false;
  HDC surfaceDc = surface_ ? surface_->DeviceContext() : nullptr;
  if (surfaceDc == nullptr) return false;
  // Read after DrawPicture, which may have cut the rectangle to the surface; only the drawn part
  // is copied.
  const RECT& d = destination;
  return BitBlt(dc, d.left, d.top, d.right - d.left, d.bottom - d.top, surfaceDc, d.left, d.top, SRCCOPY) != 0;
}

// Undoes the layout in reverse order: remove the destination's origin, divide by zoom, add the
// source's origin. With destination.left 10, zoom 0.5 and source.left 100, x = 60 becomes 50, then
// 100, then 200. Zoom must not be 0; fractions are cut toward zero.
void ImgRenderer::SurfaceToPictureRect(RECT* rect) const {
  if (destination.left != 0 || destination.top != 0) {
    rect->left -= destination.left, rect->right -= destination.left;
    rect->top -= destination.top, rect->bottom -= destination.top;
  }
  const double inverse = 1 / zoom;
  rect->left = static_cast<LONG>(rect->left * inverse);
  rect->top = static_cast<LONG>(rect->top * inverse);
  rect->right = static_cast<LONG>(rect->right * inverse);
  rect->bottom = static_cast<LONG>(rect->bottom * inverse);
  if (source.left != 0 || source.top != 0) {
    rect->left += source.left, rect->right += source.left;
    rect->top += source.top, rect->bottom += source.top;
  }
}

void ImgRenderer::CopyView(const ImgRenderer& other) {
  const ImgSurfaceInfo& theirs = other.surfaceInfo_;
  // The surface is remade only when size or depth differs. Its pixels are not copied here;
  // CopyPixels does that.
  if (theirs.width != surfaceInfo_.width || theirs.height != surfaceInfo_.height ||
      theirs.bitCount != surfaceInfo_.bitCount) {
    ReleaseSurface();
    TakeSurface(new (std::nothrow) ImgSurface(theirs.width, theirs.height, theirs.bitCount), other.window_);
  }
  window_ = other.window_;
  scroll = other.scroll;
  anchor = other.anchor;
  destination = other.destination;
  source = other.source;
  // Has to follow TakeSurface, which sets clientRect to the full surface.
  clientRect = other.clientRect;
  rotation = other.rotation;
  zoom = other.zoom;
  colorAdjust_.Rebuild(other.colorAdjust_.Params(), true);
}

void ImgRenderer::CopyPixels(const ImgRenderer& other) {
  if (surface_ == nullptr || surfacePixels_ == nullptr || other.surfacePixels_ == nullptr) return;
  // Multiplied in 64 bits so that a large surface cannot overflow int. Only totals are compared,
  // so the picture arrives intact only if both surfaces also share the same stride.
  const std::int64_t bytes = std::int64_t{surfaceInfo_.height} * surfaceInfo_.stride;
  if (bytes != std::int64_t{other.surfaceInfo_.height} * other.surfaceInfo_.stride) return;
  std::memcpy(surfacePixels_, other.surfacePixels_, static_cast<std::size_t>(bytes));
}
