// A Wayland desktop for the tests: headless sway (pixman renderer) with
// Xwayland, PipeWire, and xdg-desktop-portal with its wlr back end, on a
// private D-Bus session. Sway refuses to run as root, and D-Bus and the
// compositor serve only their own user, so when the tests run as root the
// session and every command that talks to it run as a dedicated unprivileged
// user (created when missing).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace z::test {

// Two outputs side by side: HEADLESS-1 (1280 x 800 at 0,0, tests/data/wayland/
// tile.png tiled) and HEADLESS-2 (640 x 480 at 1280,0, solid kSwayColour), so
// the desktop is 1920 x 800 with a black corner under the second output.
constexpr int kSwayDesktopWidth = 1920, kSwayDesktopHeight = 800;
constexpr char kSwayColour[] = "#3366cc";

struct SwaySession {
  std::string folder;                    // the session's own, writable by its user: pictures go here
  std::vector<std::string> environment;  // NAME=value: the Wayland and X displays, the bus
};

// Whether sway is installed at all (the Wayland tests skip without it).
bool SwayInstalled();

// Starts the session once per process and waits until it serves: the
// compositor's environment written, PipeWire's socket there, the portal's
// bus name owned, both backgrounds on the screen. Null when it cannot start,
// with the reason in *why. It is stopped when the process ends.
const SwaySession* StartSway(std::string* why);

// The argument vector that runs `argv` as the session's user, with the
// session's environment, then `extra` (NAME=value, which may override it).
std::vector<std::string> AsSessionUser(const SwaySession& session, const std::vector<std::string>& argv,
                                       const std::vector<std::string>& extra = {});

// A test on the Wayland desktop: skipped where sway is not installed,
// failed when the session cannot start.
class SwayTest : public testing::Test {
 protected:
  void SetUp() override;

  const SwaySession* session_ = nullptr;
};

// xdg-desktop-portal-wlr writes every picture to one fixed file
// (/tmp/out.png), so test processes that read the screen through the portal
// take turns: each holds a PortalTurn (a lock on a file) meanwhile.
class PortalTurn {
 public:
  PortalTurn();
  ~PortalTurn();
  PortalTurn(const PortalTurn&) = delete;
  PortalTurn& operator=(const PortalTurn&) = delete;

 private:
  int fd_;
};

}  // namespace z::test
