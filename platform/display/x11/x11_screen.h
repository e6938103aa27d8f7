// The screen members of the X11 driver (x11_screen.cpp).
#pragma once

#include "platform/display/driver.h"

namespace z::display::x11 {

ScreenInfo GetScreenInfo();
bool CopyScreen(const RECT& area, const PixelBuffer& out);
void PrepareCopyScreen(const RECT& area);
// Frees the shared-memory segment a prepared copy keeps for its read.
void CloseScreen();
// Lets screen copies use MIT-SHM when the server offers it (the default);
// false forces XGetImage, so tests can check both roads.
void AllowSharedMemory(bool allow);

}  // namespace z::display::x11
