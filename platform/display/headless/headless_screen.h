// The screen members of the headless driver (headless_desktop.cpp).
#pragma once

#include "platform/display/driver.h"

namespace z::display::headless {

bool OpenScreen();
void CloseScreen();
ScreenInfo GetScreenInfo();
bool CopyScreen(const RECT& area, const PixelBuffer& out);
bool AccessScreen(PixelBuffer* out);
void Resize(int width, int height, int dpi);

}  // namespace z::display::headless
