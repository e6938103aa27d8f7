// The virtual desktop and the screen half of the headless driver.
#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/display/headless/headless.h"
#include "platform/display/headless/headless_screen.h"
#include "platform/display/pixels.h"

namespace z::display::headless {

namespace {

struct VirtualDesktop {
  int width = 240;
  int height = 320;
  int dpi = 96;
  // Empty until first use, then width * height words, rows from the top without gaps.
  std::vector<DWORD> pixels;
};

// Guards desktop. The functions ending in Locked expect it to be held already; it is not
// recursive, so they must not take it themselves.
std::mutex desktop_lock;
VirtualDesktop desktop;

// A COLORREF has red in its lowest byte, a Bgrx32 word has blue there, so the bytes are put
// together anew: RGB(58, 110, 165) becomes 0x003A6EA5.
DWORD DesktopWord() {
  return (GetRValue(kDesktopColor) << 16) | (GetGValue(kDesktopColor) << 8) | GetBValue(kDesktopColor);
}

void FillLocked() { desktop.pixels.assign(static_cast<std::size_t>(desktop.width) * desktop.height, DesktopWord()); }

PixelBuffer BufferLocked() {
  if (desktop.pixels.empty()) FillLocked();
  return {reinterpret_cast<BYTE*>(desktop.pixels.data()), static_cast<std::ptrdiff_t>(desktop.width) * 4,
          desktop.width, desktop.height, PixelLayout::Bgrx32};
}

// Rectangles that do not meet give right <= left or bottom <= top, which the caller has to test
// for.
RECT Intersect(const RECT& a, const RECT& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

}  // namespace

PixelBuffer Desktop() {
  std::lock_guard<std::mutex> hold(desktop_lock);
  return BufferLocked();
}

void ClearDesktop() {
  std::lock_guard<std::mutex> hold(desktop_lock);
  FillLocked();
}

void CompositeWindow(const PixelBuffer& store, POINT at, const RECT* visible) {
  std::lock_guard<std::mutex> hold(desktop_lock);
  const PixelBuffer screen = BufferLocked();
  // A 100 x 50 store at (-10, 300) on the 240 x 320 desktop is cut to (0, 300)-(90, 320): 90 x 20
  // pixels, read from 10 pixels into the store's top row.
  RECT area{at.x, at.y, at.x + store.width, at.y + store.height};
  area = Intersect(area, {0, 0, screen.width, screen.height});
  if (visible) area = Intersect(area, *visible);
  if (area.right <= area.left || area.bottom <= area.top) return;
  const int bpp = BytesPerPixel(store.layout);
  // The row offset is signed and multiplied by the stride, so bottom-up stores with a negative
  // stride work as well.
  const BYTE* src = store.bits + static_cast<std::ptrdiff_t>(area.top - at.y) * store.stride + (area.left - at.x) * bpp;
  PixelBuffer out = screen;
  out.bits = screen.bits + static_cast<std::ptrdiff_t>(area.top) * screen.stride + area.left * 4;
  out.width = area.right - area.left;
  out.height = area.bottom - area.top;
  ConvertPixels(src, store.stride, FormatOf(store.layout), out);
}

bool OpenScreen() { return true; }

void CloseScreen() {}

ScreenInfo GetScreenInfo() {
  std::lock_guard<std::mutex> hold(desktop_lock);
  return {desktop.width, desktop.height, 32, desktop.dpi};
}

bool CopyScreen(const RECT& area, const PixelBuffer& out) {
  std::lock_guard<std::mutex> hold(desktop_lock);
  const PixelBuffer screen = BufferLocked();
  // An area reaching outside is refused, not clipped, because out already has the full area's size
  // and sets how much is converted.
  if (area.left < 0 || area.top < 0 || area.right > screen.width || area.bottom > screen.height) return false;
  ConvertPixels(screen.bits + static_cast<std::ptrdiff_t>(area.top) * screen.stride + area.left * 4, screen.stride, FormatOf(PixelLayout::Bgrx32),
                out);
  return true;
}

// Desktop takes the lock itself; holding it here as well would deadlock.
bool AccessScreen(PixelBuffer* out) {
  *out = Desktop();
  return true;
}

void Resize(int width, int height, int dpi) {
  std::lock_guard<std::mutex> hold(desktop_lock);
  desktop.width = std::max(1, width);
  desktop.height = std::max(1, height);
  desktop.dpi = dpi > 0 ? dpi : 96;
  // Refilled at once: BufferLocked fills only an empty vector, so the old pixel count would
  // otherwise stay with the new size. The minimum of 1 x 1 keeps the vector from being empty.
  FillLocked();
}

}  // namespace z::display::headless

namespace z::display {
void SetVirtualDesktop(int width, int height, int dpi) { headless::Resize(width, height, dpi); }
}  // namespace z::display
