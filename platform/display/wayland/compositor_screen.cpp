// The X11 back end on a Wayland desktop: our windows run through Xwayland,
// whose root window holds only X clients, so the screen is read from the
// compositor instead: wlr-screencopy first (wlroots compositors), then the
// desktop portal's Screenshot (GNOME, KDE, wlroots with xdg-desktop-portal-wlr).
// When neither gives a picture the read fails; it never falls back to the
// root window, whose copy would be a black picture reported as a success.
//
// ZERKO_SCREEN_SOURCE chooses one source: "screencopy", "portal", or "x11"
// (the root window, for a rootful Xwayland); unset, the order above.
#include <cstdlib>
#include <cstring>

#include "platform/display/driver.h"
#include "platform/display/wayland/source_modules.h"
#include "platform/kernel/errors.h"

namespace z::display {

namespace {

using wayland::ReadResult;
using wayland::Source;

enum class Choice { Automatic, Screencopy, Portal, Host };

const Driver* host = nullptr;
Driver composed;

bool Set(const char* value) { return value && *value; }

bool WaylandSession() {
  const char* type = std::getenv("XDG_SESSION_TYPE");
  return Set(std::getenv("WAYLAND_DISPLAY")) || (type && std::strcmp(type, "wayland") == 0);
}

Choice Chosen() {
  const char* value = std::getenv("ZERKO_SCREEN_SOURCE");
  if (!Set(value)) return Choice::Automatic;
  if (std::strcmp(value, "screencopy") == 0) return Choice::Screencopy;
  if (std::strcmp(value, "portal") == 0) return Choice::Portal;
  if (std::strcmp(value, "x11") == 0) return Choice::Host;
  return Choice::Automatic;
}

ReadResult Read(Choice choice, const wayland::ScreenRead& request) {
  if (choice == Choice::Portal) return ReadThrough(Source::Portal, request);
  const ReadResult copied = ReadThrough(Source::Screencopy, request);
  if (copied == ReadResult::Read || choice == Choice::Screencopy) return copied;
  return ReadThrough(Source::Portal, request);
}

bool CopyScreen(const RECT& area, const PixelBuffer& out) {
  const Choice choice = Chosen();
  if (choice == Choice::Host) return host->CopyScreen(area, out);
  if (Read(choice, {area, out, host->GetScreenInfo()}) == ReadResult::Read) return true;
  SetLastError(ERROR_ACCESS_DENIED);
  return false;
}

}  // namespace

const Driver& WithCompositorScreen(const Driver& windows) {
  if (std::strcmp(windows.name, "x11") != 0 || !WaylandSession()) return windows;
  host = &windows;
  composed = windows;
  composed.CopyScreen = CopyScreen;
  // The compositor's sources read no X shared memory; only the X11 choice would.
  if (Chosen() != Choice::Host) composed.PrepareCopyScreen = nullptr;
  return composed;
}

}  // namespace z::display
