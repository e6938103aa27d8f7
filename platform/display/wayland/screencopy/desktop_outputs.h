// The compositor's globals a screen copy needs, and its outputs with the
// place each has in the desktop's layout (xdg-output's logical geometry).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/display/wayland/picture.h"
#include "platform/display/wayland/screencopy/wayland_handles.h"

namespace z::display::wayland {

struct Output {
  Proxy<wl_output> output;
  Proxy<zxdg_output_v1> xdgOutput;
  RECT place{};  // logical position and size on the desktop
  int modeWidth = 0, modeHeight = 0;
  int scale = 1;
  Transform transform = Transform::Normal;
};

struct Desktop {
  Proxy<wl_registry> registry;
  Proxy<wl_shm> shm;
  Proxy<zwlr_screencopy_manager_v1> screencopy;
  Proxy<zxdg_output_manager_v1> xdgOutputs;
  std::vector<std::unique_ptr<Output>> outputs;
};

// Binds the globals and learns every output's place. False when the
// compositor lacks screencopy or shared memory, or the connection fails.
bool DiscoverDesktop(wl_display* display, Desktop* desktop);

// The desktop's top-left corner: the least left and top of the outputs.
POINT DesktopOrigin(const Desktop& desktop);

}  // namespace z::display::wayland
