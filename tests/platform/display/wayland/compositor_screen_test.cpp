// The screen read on a Wayland desktop through each source, as `zimg
// capture` reads it (the capture tool goes through the same platform path),
// against grim's picture of the same desktop.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "tests/app/e2e/desktop.h"
#include "tests/support/sway.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using z::test::AsSessionUser;
using z::test::SwaySession;

constexpr char kRefused[] = "zimg: capture: the desktop refused the screen capture\n";

class WaylandScreen : public z::test::SwayTest {
 protected:
  // `zimg capture OUT` as the session's user; its exit status.
  int Capture(const std::string& out, const std::vector<std::string>& environment, std::string* errors = nullptr) {
    int status = -1;
    z::test::CaptureCommand(AsSessionUser(*session_, {z::test::BinDir() + "/zimg", "capture", out}, environment),
                            &status, errors);
    return status;
  }

  std::string Grim(const std::string& name) {
    const std::string path = session_->folder + "/" + name;
    EXPECT_EQ(z::test::RunCommand(AsSessionUser(*session_, {"grim", path})), 0);
    return path;
  }

  std::string Picture(const std::string& name) { return session_->folder + "/" + name; }

};

TEST_F(WaylandScreen, EachSourceReadsTheWholeDesktopAsGrimSeesIt) {
  z::test::PortalTurn turn;
  const std::string reference = Grim("grim.png");
  ASSERT_EQ(z::test::CaptureCommand({"identify", "-format", "%wx%h", reference}), "1920x800");
  for (const char* source : {"screencopy", "portal", ""}) {
    SCOPED_TRACE(*source ? source : "automatic");
    const std::string picture = Picture(std::string("capture-") + source + ".bmp");
    ASSERT_EQ(Capture(picture, {std::string("ZERKO_SCREEN_SOURCE=") + source}), 0);
    EXPECT_EQ(z::test::DifferingPixels(reference, picture), 0) << "-1: a picture could not be read";
  }
}

// Waits until `check` holds, looking every 20 ms for at most 10 s.
template <typename Check>
bool WaitUntil(Check check) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!check()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

TEST_F(WaylandScreen, TurnedOutputsAreReadUprightAsGrimSeesThem) {
  const auto sway = [&](const std::string& transform) {
    return z::test::RunCommand(AsSessionUser(*session_, {"swaymsg", "-q", "output HEADLESS-1 transform " + transform}));
  };
  const auto shows = [&](const std::string& size) {
    // Xwayland's screen has the new size, and the tiled background is drawn
    // again (its top-right pixel, yellow, where the first tile ends).
    const std::string screen = z::test::CaptureCommand(AsSessionUser(*session_, {"xdpyinfo"}));
    const std::string tileEnd = z::test::CaptureCommand(
        AsSessionUser(*session_, {"sh", "-c", "grim -g '96,0 1x1' -t ppm - | tail -c 3 | od -An -tx1"}));
    return screen.find(" " + size + " pixels") != std::string::npos && tileEnd == " ff ff 00\n";
  };
  for (const char* transform : {"90", "flipped-270", "180"}) {
    SCOPED_TRACE(transform);
    ASSERT_EQ(sway(transform), 0);
    const bool sideways = std::string(transform) != "180";
    ASSERT_TRUE(WaitUntil([&] { return shows(sideways ? "1920x1280" : "1920x800"); }));
    const std::string reference = Grim(std::string("turned-") + transform + ".png");
    const std::string picture = Picture(std::string("turned-") + transform + ".bmp");
    ASSERT_EQ(Capture(picture, {"ZERKO_SCREEN_SOURCE=screencopy"}), 0);
    EXPECT_EQ(z::test::DifferingPixels(reference, picture), 0);
  }
  ASSERT_EQ(sway("normal"), 0);
  EXPECT_TRUE(WaitUntil([&] { return shows("1920x800"); }));
}

TEST_F(WaylandScreen, ThePortalsPictureFileIsRemoved) {
  z::test::PortalTurn turn;
  // xdg-desktop-portal-wlr hands its picture over in this file.
  const std::string handed = "/tmp/out.png";
  fs::remove(handed);
  ASSERT_EQ(Capture(Picture("portal.bmp"), {"ZERKO_SCREEN_SOURCE=portal"}), 0);
  EXPECT_TRUE(fs::exists(Picture("portal.bmp")));
  EXPECT_FALSE(fs::exists(handed));
}

// A desktop with no way to read its screen: the capture fails with the
// reason and writes nothing, rather than a black copy of the X root window.
TEST_F(WaylandScreen, WithNoSourceTheCaptureFailsAndSavesNothing) {
  const std::string noBus = "DBUS_SESSION_BUS_ADDRESS=unix:path=" + session_->folder + "/no-bus";
  const struct {
    const char* name;
    std::vector<std::string> environment;
  } cases[] = {
      {"no compositor, no portal", {"WAYLAND_DISPLAY=", "XDG_SESSION_TYPE=wayland", noBus}},
      {"screencopy asked, no compositor", {"WAYLAND_DISPLAY=wayland-none", "ZERKO_SCREEN_SOURCE=screencopy"}},
      {"portal asked, no bus", {noBus, "ZERKO_SCREEN_SOURCE=portal"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string picture = Picture("none.bmp");
    std::string errors;
    EXPECT_EQ(Capture(picture, c.environment, &errors), 1);
    EXPECT_EQ(errors, kRefused);
    EXPECT_FALSE(fs::exists(picture));
  }
}

TEST_F(WaylandScreen, TheX11ChoiceReadsTheRootWindowAsBefore) {
  // Through Xwayland the root window holds only X clients: all black here.
  const std::string picture = Picture("root.bmp");
  ASSERT_EQ(Capture(picture, {"ZERKO_SCREEN_SOURCE=x11"}), 0);
  EXPECT_EQ(z::test::DistinctColours(picture), 1);
}

}  // namespace
