// The display driver interface: one table of functions per back end (X11, or
// a headless virtual desktop), chosen once on first use. The drawing layer
// reads the screen through it; the window manager puts its windows on it.
#pragma once

#include <cstddef>

#include "platform/kernel/types.h"

namespace z::display {

// Pixel layouts the back ends deliver and accept. Rows start at the top;
// Bgrx32 words are 0x00RRGGBB, Bgr24 bytes blue, green, red.
enum class PixelLayout { Bgrx32, Bgr24, Rgb565, Rgb555 };

int BytesPerPixel(PixelLayout layout);

// A rectangle of pixel memory owned by someone else.
struct PixelBuffer {
  BYTE* bits = nullptr;       // first pixel of the top row
  std::ptrdiff_t stride = 0;  // bytes from one row to the row below it (negative: bottom-up memory)
  int width = 0;
  int height = 0;
  PixelLayout layout = PixelLayout::Bgrx32;
};

struct ScreenInfo {
  int width = 0;
  int height = 0;
  int bitsPerPixel = 0;  // of the display's pixels
  int dpi = 96;
};

struct Driver {
  const char* name;

  // ---- The screen (drawing layer) ----
  bool (*Open)();  // true when the back end can run; called once before any other member
  void (*Close)();
  ScreenInfo (*GetScreenInfo)();
  // Copies `area` of the screen (screen coordinates, inside the screen) into
  // `out`, which has the area's size. What the display shows at that instant.
  bool (*CopyScreen)(const RECT& area, const PixelBuffer& out);
  // The screen's own pixels when the back end keeps them in memory (headless);
  // false when the screen can only be read (X11).
  bool (*AccessScreen)(PixelBuffer* out);

  // ---- Native windows, presentation and events (window manager) ----
  // Members of the window manager are added here, below this line.

  // ---- end of window manager members ----
};

// A back end that can be chosen (SDL's bootstrap model): the first one in the
// table whose Open succeeds is used.
struct Bootstrap {
  const char* name;
  const Driver* driver;
};
extern const Bootstrap kX11Bootstrap;       // platform/display/x11
extern const Bootstrap kHeadlessBootstrap;  // platform/display/headless

// The back end in use, chosen and opened on the first call: X11 when a display
// can be opened, else headless. Never fails.
const Driver& CurrentDriver();

// Switches to the named back end ("x11", "headless") now, closing the one in
// use. False, and nothing changed, when it cannot be opened. For tests and
// for programs that must never touch a real display.
bool UseDriver(const char* name);
inline bool ForceHeadless() { return UseDriver("headless"); }

// The headless back end's virtual desktop: size and resolution (default
// 240 x 320 at 96 dpi). Takes effect at once and clears the desktop.
void SetVirtualDesktop(int width, int height, int dpi = 96);

}  // namespace z::display
