// The headless back end's virtual desktop: one Bgrx32 pixel buffer that the
// window manager composites the program's windows onto, bottom to top. A
// screen copy reads it, so tests can check captures without an X server.
#pragma once

#include "platform/display/driver.h"

namespace z::display::headless {

// The colour of the empty desktop.
constexpr COLORREF kDesktopColor = RGB(58, 110, 165);

// The desktop's own pixels; valid until the next SetVirtualDesktop.
PixelBuffer Desktop();

// Paints the whole desktop in kDesktopColor (start of a full recomposition).
void ClearDesktop();

// Draws a window's backing store with its top-left pixel at `at` (desktop
// coordinates), limited to `visible` (desktop coordinates) when given. Call
// it for each window from the bottom of the z-order to the top.
void CompositeWindow(const PixelBuffer& store, POINT at, const RECT* visible = nullptr);

}  // namespace z::display::headless
