// libzscreencopy.so: the desktop read through wlr-screencopy (sway, Hyprland,
// river, labwc, Wayfire and other wlroots compositors): every output copied
// into shared memory and placed where the compositor lays it out.
#include <vector>

#include "platform/display/wayland/picture.h"
#include "platform/display/wayland/screen_source.h"
#include "platform/display/wayland/screencopy/desktop_outputs.h"
#include "platform/display/wayland/screencopy/frame_copy.h"

namespace z::display::wayland {

namespace {

ReadResult ReadDesktop(const ScreenRead& request) {
  DisplayHandle display(wl_display_connect(nullptr));
  if (!display) return ReadResult::Unavailable;
  Desktop desktop;
  // Its round trips also come after the X server's answer to our last
  // unmapping, so the compositor has taken in that the window is gone.
  if (!DiscoverDesktop(display.get(), &desktop)) return ReadResult::Unavailable;
  std::vector<FrameCopy> copies(desktop.outputs.size());
  if (!CopyFrames(display.get(), desktop, copies)) return ReadResult::Refused;
  const POINT origin = DesktopOrigin(desktop);
  ClearArea(request.out);
  for (const FrameCopy& copy : copies) {
    Picture picture;
    if (!copy.ready || !PictureOf(copy, &picture)) return ReadResult::Refused;
    const RECT& p = copy.output->place;
    PlacePicture(picture, {p.left - origin.x, p.top - origin.y, p.right - origin.x, p.bottom - origin.y}, request.area,
                 request.out);
  }
  return ReadResult::Read;
}

}  // namespace

}  // namespace z::display::wayland

extern "C" z::display::wayland::ReadResult ZReadDesktopScreen(const z::display::wayland::ScreenRead& request) {
  return z::display::wayland::ReadDesktop(request);
}
