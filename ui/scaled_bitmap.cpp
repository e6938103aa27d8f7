/*
 * Owns one bitmap at a time: loading frees the old one, takes the new one and, for a factor other
 * than 1, swaps it for an enlarged 24-bit copy. Callers receive the handle but not ownership, so
 * it is valid only until the next load, scaling or Free.
 */
#include "ui/scaled_bitmap.h"

#include "platform/gdi/gdi.h"
#include "platform/kernel/kernel.h"

void ScaledBitmap::Free() {
  if (bitmap_) DeleteObject(bitmap_);
  bitmap_ = nullptr;
}

void ScaledBitmap::Hold(HBITMAP bitmap, int factor) {
  bitmap_ = bitmap;
  if (factor != 1) Scale(factor);
}

HBITMAP ScaledBitmap::LoadFile(LPCWSTR path, int factor) {
  // Tested before Free, so a missing file costs nothing; a file that exists but fails to load
  // leaves no bitmap held.
  if (GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES) return nullptr;
  Free();
  Hold(static_cast<HBITMAP>(LoadImageW(nullptr, path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE)), factor);
  return bitmap_;
}

HBITMAP ScaledBitmap::LoadResource(UINT bitmap_id, HINSTANCE instance, int factor) {
  Free();
  Hold(LoadBitmapW(instance, MAKEINTRESOURCEW(bitmap_id)), factor);
  return bitmap_;
}

HBITMAP ScaledBitmap::Scale(int factor) {
  BITMAP old{};
  if (!bitmap_ || factor < 1 || !GetObjectW(bitmap_, sizeof old, &old)) return bitmap_;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = old.bmWidth * factor;
  info.bmiHeader.biHeight = old.bmHeight * factor;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC target = dib ? CreateCompatibleDC(nullptr) : nullptr;
  HDC source = target ? CreateCompatibleDC(nullptr) : nullptr;
  // Each handle is requested only if the one before it succeeded, so this single test covers all
  // three.
  if (!source) {
    if (target) DeleteDC(target);
    if (dib) DeleteObject(dib);
    return bitmap_;
  }
  HGDIOBJ old_target = SelectObject(target, dib);
  HGDIOBJ old_source = SelectObject(source, bitmap_);
  StretchBlt(target, 0, 0, info.bmiHeader.biWidth, info.bmiHeader.biHeight, source, 0, 0, old.bmWidth,
             old.bmHeight, SRCCOPY);
  // A bitmap still selected into a device context cannot be deleted, so both are deselected before
  // the clean-up.
  SelectObject(source, old_source);
  SelectObject(target, old_target);
  DeleteDC(source);
  DeleteDC(target);
  Free();
  bitmap_ = dib;
  return bitmap_;
}
