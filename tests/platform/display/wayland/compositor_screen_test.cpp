// The screen read on a Wayland desktop through each source, as `zimg
// capture` reads it (the capture tool goes through the same platform path),
// against grim's picture of the same desktop.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/app/e2e/desktop.h"
#include "tests/support/sway.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using z::test::AsSessionUser;
using z::test::SwaySession;

constexpr char kRefused[] = "zimg: capture: the desktop refused the screen capture\n";

class WaylandScreen : public testing::Test {
 protected:
  void SetUp() override {
    if (!z::test::SwayInstalled()) GTEST_SKIP() << "sway is not installed (scripts/install-deps installs it)";
    std::string why;
    session_ = z::test::StartSway(&why);
    ASSERT_NE(session_, nullptr) << why;
  }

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

  const SwaySession* session_ = nullptr;
};

TEST_F(WaylandScreen, EachSourceReadsTheWholeDesktopAsGrimSeesIt) {
  const std::string reference = Grim("grim.png");
  ASSERT_EQ(z::test::CaptureCommand({"identify", "-format", "%wx%h", reference}), "1920x800");
  for (const char* source : {"screencopy", "portal", ""}) {
    SCOPED_TRACE(*source ? source : "automatic");
    const std::string picture = Picture(std::string("capture-") + source + ".bmp");
    ASSERT_EQ(Capture(picture, {std::string("ZERKO_SCREEN_SOURCE=") + source}), 0);
    EXPECT_EQ(z::test::DifferingPixels(reference, picture), 0) << "-1: a picture could not be read";
  }
}

TEST_F(WaylandScreen, ThePortalsPictureFileIsRemoved) {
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
