// libzportal.so: the desktop read through xdg-desktop-portal's Screenshot,
// which GNOME, KDE and wlroots compositors (with xdg-desktop-portal-wlr)
// offer. Asked quietly first; when the desktop will not answer so, asked
// again in the open, where it may put the question to the user. The file the
// portal writes is removed once read.
#include <unistd.h>

#include <string>

#include "platform/display/wayland/picture.h"
#include "platform/display/wayland/portal/png_picture.h"
#include "platform/display/wayland/portal/screenshot_request.h"
#include "platform/display/wayland/screen_source.h"

namespace z::display::wayland {

namespace {

ReadResult ReadDesktop(const ScreenRead& request) {
  std::string path;
  PortalAnswer answer = TakeScreenshot(false, &path);
  if (answer == PortalAnswer::Refused) answer = TakeScreenshot(true, &path);
  if (answer == PortalAnswer::NoPortal) return ReadResult::Unavailable;
  if (answer != PortalAnswer::Picture) return ReadResult::Refused;
  PngPicture png;
  const bool read = png.Read(path);
  unlink(path.c_str());
  if (!read) return ReadResult::Refused;
  const Picture picture = png.picture();
  // The whole desktop, scaled to the screen our windows see when the
  // compositor's pixels are finer (a scaled output).
  const int width = request.screen.width > 0 ? request.screen.width : picture.width;
  const int height = request.screen.height > 0 ? request.screen.height : picture.height;
  ClearArea(request.out);
  PlacePicture(picture, {0, 0, width, height}, request.area, request.out);
  return ReadResult::Read;
}

}  // namespace

}  // namespace z::display::wayland

extern "C" z::display::wayland::ReadResult ZReadDesktopScreen(const z::display::wayland::ScreenRead& request) {
  return z::display::wayland::ReadDesktop(request);
}
