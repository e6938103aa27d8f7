/*
 * Derives a colour for a pixel from its coordinates alone and paints those colours over the root
 * window through a private Xlib connection. PaintRootPattern asks PatternColor for each pixel, has
 * Place pack the three channels into the visual's masks, and sends the finished image in a single
 * request. Since nothing but x, y and depth enters the colour, a test can recompute any expected
 * pixel without keeping a copy.
 */
#include "tests/platform/display/x11_pattern.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <bit>
#include <cstdlib>

namespace z::test {

COLORREF PatternColor(int x, int y, int depth) {
  BYTE r = static_cast<BYTE>(x * 3 + y), g = static_cast<BYTE>(y * 5 + (x >> 2)), b = static_cast<BYTE>((x ^ y) * 7);
  if (depth == 16) {
    // 5-6-5 values, widened as the screen copy widens them (top bits repeated).
    r = static_cast<BYTE>((r & 0xF8) | (r >> 5));
    g = static_cast<BYTE>((g & 0xFC) | (g >> 6));
    b = static_cast<BYTE>((b & 0xF8) | (b >> 5));
  }
  return RGB(r, g, b);
}

namespace {

unsigned long Place(unsigned long mask, BYTE value) {
  const int bits = std::popcount(mask), shift = std::countr_zero(mask);
  // Keeps the channel's top bits: mask 0xF800 has 5 bits at shift 11, so 255 becomes 31 and lands
  // as 0xF800.
  return (static_cast<unsigned long>(value >> (8 - bits)) << shift) & mask;
}

}  // namespace

bool PaintRootPattern(int depth) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  const int screen = DefaultScreen(display);
  const int width = DisplayWidth(display, screen), height = DisplayHeight(display, screen);
  Visual* visual = DefaultVisual(display, screen);
  XImage* image = XCreateImage(display, visual, DefaultDepth(display, screen), ZPixmap, 0, nullptr, width, height, 32, 0);
  // XDestroyImage frees this buffer along with the image, so it has to come from malloc.
  image->data = static_cast<char*>(std::malloc(static_cast<size_t>(image->bytes_per_line) * height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const COLORREF c = PatternColor(x, y, depth);
      XPutPixel(image, x, y,
                Place(visual->red_mask, GetRValue(c)) | Place(visual->green_mask, GetGValue(c)) |
                    Place(visual->blue_mask, GetBValue(c)));
    }
  GC gc = XCreateGC(display, DefaultRootWindow(display), 0, nullptr);
  XPutImage(display, DefaultRootWindow(display), gc, image, 0, 0, 0, 0, width, height);
  XSync(display, False);
  XFreeGC(display, gc);
  XDestroyImage(image);
  XCloseDisplay(display);
  return true;
}

}  // namespace z::test
