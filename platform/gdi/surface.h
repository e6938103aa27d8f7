// Device contexts over pixel memory the window manager owns: a window's
// backing store, seen through an origin and a clip. GetDC, GetWindowDC and
// BeginPaint create them; DeleteDC ends them. The screen's own context
// (what GetDC with no window gives) comes from CreateScreenDC.
#pragma once

#include "platform/display/driver.h"
#include "platform/kernel/types.h"

namespace z::gdi {

struct SurfaceTarget {
  z::display::PixelBuffer pixels;  // the whole store
  POINT origin{0, 0};              // where the context's (0, 0) lies in the store
  RECT clip{0, 0, 0, 0};           // the part of the store it may draw on (store coordinates)
};

HDC CreateSurfaceDC(const SurfaceTarget& target, HWND owner = nullptr);
// Points the context at new memory (after a resize), keeping its state.
BOOL RetargetSurfaceDC(HDC hdc, const SurfaceTarget& target);
// The window a context was made for (WindowFromDC), or null.
HWND SurfaceDCOwner(HDC hdc);
// The rectangle of the store drawn since the last call (store coordinates,
// empty when nothing was drawn): what must be presented.
RECT TakeDrawnRect(HDC hdc);

// The context of the whole screen: a transfer from it copies what the
// display shows at that instant. Drawing onto it works where the back end
// keeps the screen in memory (headless) and fails otherwise.
HDC CreateScreenDC();

}  // namespace z::gdi
