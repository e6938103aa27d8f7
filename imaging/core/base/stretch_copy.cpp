/*
 * Copies a bitmap into a new 24-bit DIB by selecting both into a pair of memory contexts and
 * blitting between them. When the source has to shrink, FitRect decides the target size and which
 * part of the source is read. The output pointers are written only once the blit has succeeded.
 */
#include "imaging/core/base/stretch_copy.h"

#include "imaging/core/base/fit_rect.h"
#include "platform/gdi/gdi.h"

namespace {

// Two memory contexts, the second compatible with the first; both deleted
// with the object.
struct ContextPair {
  ContextPair() : target(CreateCompatibleDC(nullptr)), source(target ? CreateCompatibleDC(target) : nullptr) {}
  ~ContextPair() {
    if (source) DeleteDC(source);
    if (target) DeleteDC(target);
  }
  // Declared before source because members are initialised in this order and source is made from
  // target.
  HDC target;
  HDC source;
};

bool Stretch(ContextPair& dcs, HBITMAP to, SIZE size, HBITMAP from, const RECT& part) {
  HGDIOBJ old_target = SelectObject(dcs.target, to);
  HGDIOBJ old_source = SelectObject(dcs.source, from);
  bool ok = old_target != nullptr && old_source != nullptr &&
            StretchBlt(dcs.target, 0, 0, size.cx, size.cy, dcs.source, part.left, part.top,
                       part.right - part.left, part.bottom - part.top, SRCCOPY);
  // Put back even after a failed blit: a bitmap still selected into a context cannot be deleted.
  if (old_source) SelectObject(dcs.source, old_source);
  if (old_target) SelectObject(dcs.target, old_target);
  return ok;
}

}  // namespace

HBITMAP StretchCopy(const ImgBits* source, const SIZE* size, BITMAPINFOHEADER** outHeader, void** outBits,
                    BYTE allowSquareCrop) {
  if (source->bitmap == nullptr || source->header == nullptr) return nullptr;
  ContextPair dcs;
  if (dcs.target == nullptr || dcs.source == nullptr) return nullptr;
  const LONG width = source->header->biWidth, height = source->header->biHeight;
  SIZE target = size ? *size : SIZE{width, height};
  RECT part{0, 0, width, height};
  if (target.cx < width || target.cy < height) {
    FitRect(&target, &part, allowSquareCrop && source->header->biBitCount > 4);
  } else {
    // A box at least as large in both directions never enlarges: 640 x 480 for a 300 x 200 source
    // gives 300 x 200.
    target = SIZE{width, height};
  }
  if (target.cx <= 0 || target.cy <= 0) return nullptr;
  DibDesc copy{};
  if (!GetMemAlloc()->CreateDib(&copy, target.cx, target.cy, 24, nullptr, 0)) return nullptr;
  if (!Stretch(dcs, copy.bitmap, target, source->bitmap, part)) {
    GetMemAlloc()->FreeDib(&copy);
    return nullptr;
  }
  *outHeader = copy.header;
  *outBits = copy.bits;
  return copy.bitmap;
}
