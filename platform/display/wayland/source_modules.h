// The screen source modules, each loaded from beside libzplatform.so on its
// first use and kept loaded.
#pragma once

#include "platform/display/wayland/screen_source.h"

namespace z::display::wayland {

enum class Source { Screencopy, Portal };

// Unavailable when the module is not installed or does not load.
ReadResult ReadThrough(Source source, const ScreenRead& request);

}  // namespace z::display::wayland
