// The screen as the drawing layer sees it, from the display back end.
#pragma once

namespace z::gdi {

struct ScreenMetrics {
  int width = 0;
  int height = 0;
  int bitsPerPixel = 32;
  int dpi = 96;
  int scale = 1;  // the border width: 1 below 144 dpi, 2 from 144 dpi on
};

ScreenMetrics CurrentScreen();

}  // namespace z::gdi
