// What a screen source module of ours offers: one read of the desktop. The
// modules (screencopy/, portal/) are loaded on first use by screen_sources.cpp.
#pragma once

#include "platform/display/driver.h"

namespace z::display::wayland {

struct ScreenRead {
  RECT area{};        // the part wanted, in screen coordinates (0,0 is the desktop's top-left corner)
  PixelBuffer out;    // of the area's size
  ScreenInfo screen;  // the screen our windows see (the X root under Xwayland)
};

enum class ReadResult {
  Read,
  Unavailable,  // the desktop does not offer this source
  Refused,      // it offers it, but gave no picture
};

// The entry point each module exports under kReadScreenEntry.
using ReadScreenEntry = ReadResult (*)(const ScreenRead& request);
constexpr char kReadScreenEntry[] = "ZReadDesktopScreen";

}  // namespace z::display::wayland
