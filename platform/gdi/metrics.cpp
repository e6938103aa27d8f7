/*
 * Asks the display driver for the screen on each call and derives the metrics from the answer, so
 * nothing is cached here and a changed screen shows at the next call. Screen sizes are returned as
 * the driver gives them; the sizes of decorations and icons are multiplied by the whole-number
 * scale.
 */
#include "platform/gdi/metrics.h"

#include "platform/display/driver.h"
#include "platform/gdi/screen_metrics.h"

namespace z::gdi {

ScreenMetrics CurrentScreen() {
  const z::display::ScreenInfo info = z::display::CurrentDriver().GetScreenInfo();
  ScreenMetrics m;
  m.width = info.width;
  m.height = info.height;
  m.bitsPerPixel = info.bitsPerPixel;
  // A driver that reports no usable dpi is treated as 96, which gives scale 1.
  m.dpi = info.dpi > 0 ? info.dpi : 96;
  m.scale = m.dpi >= 144 ? 2 : 1;
  return m;
}

}  // namespace z::gdi

int GetSystemMetrics(int index) {
  const z::gdi::ScreenMetrics s = z::gdi::CurrentScreen();
  const int b = s.scale;
  switch (index) {
    case SM_CXSCREEN:
    case SM_CXFULLSCREEN:
    case SM_CXVIRTUALSCREEN: return s.width;
    case SM_CYSCREEN:
    case SM_CYVIRTUALSCREEN: return s.height;
    // The screen less one caption height: 1080 gives 1054 at scale 1 and 1028 at scale 2.
    case SM_CYFULLSCREEN: return s.height - 26 * b;
    case SM_CXBORDER:
    case SM_CYBORDER: return b;
    case SM_CXEDGE:
    case SM_CYEDGE: return 2 * b;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return 3 * b;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB: return 13 * b;
    case SM_CYCAPTION:
    case SM_CYMENU: return 26 * b;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return 32 * b;
    case SM_CXSMICON:
    case SM_CYSMICON: return 16 * b;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: return 4 * b;
    case SM_CMONITORS: return 1;
    default: return 0;
  }
}
