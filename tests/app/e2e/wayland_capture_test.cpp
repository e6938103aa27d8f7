// The capture tool on a Wayland desktop (headless sway, the tool's windows
// through Xwayland), driven with xdotool: the picture is the desktop as grim
// saw it before the tool started, so the dialog is gone from it.
#include <gtest/gtest.h>

#include <thread>

#include "tests/app/e2e/desktop.h"
#include "tests/support/sway.h"
#include "tests/support/test_support.h"

namespace {

using z::test::AsSessionUser;

constexpr char kCaptureKey[] = "HKLM\\Software\\Zerko\\Lumorax\\Capture";

class WaylandCaptureEndToEnd : public z::test::SwayTest {
 protected:
  int AsUser(const std::vector<std::string>& argv, const std::vector<std::string>& environment = {}) {
    return z::test::RunCommand(AsSessionUser(*session_, argv, environment));
  }

  // The first visible window with exactly this title, waiting for it.
  std::string WaitForWindow(const std::string& title) {
    std::string found = z::test::CaptureCommand(AsSessionUser(
        *session_, {"timeout", "10", "xdotool", "search", "--sync", "--onlyvisible", "--name", "^" + title + "$"}));
    return found.substr(0, found.find('\n'));
  }

  // Activates the window through the compositor, waits until it is the
  // active one, and sends it keys.
  void Keys(const std::string& window, const std::vector<std::string>& keys) {
    std::vector<std::string> argv{"timeout", "10",   "xdotool", "windowactivate",   "--sync",  window, "windowfocus",
                                  "--sync",  window, "key",     "--clearmodifiers", "--delay", "30"};
    argv.insert(argv.end(), keys.begin(), keys.end());
    AsUser(argv);
  }

  void SetSetting(const std::string& name, const std::vector<std::string>& value) {
    std::vector<std::string> argv{z::test::BinDir() + "/zreg", "set", kCaptureKey, name};
    argv.insert(argv.end(), value.begin(), value.end());
    ASSERT_EQ(AsUser(argv), 0);
  }

  // A new folder that "Save automatically" writes BMP captures into.
  std::string AutoSaveInto(const std::string& name) {
    const std::string shots = session_->folder + "/" + name;
    EXPECT_EQ(AsUser({"mkdir", shots}), 0);
    std::string device = shots;
    for (char& c : device) {
      if (c == '/') c = '\\';
    }
    SetSetting("AutoSave", {"--dword", "1"});
    SetSetting("LastFormat", {"--string", "bmp"});
    SetSetting("LastFolder", {"--string", device});
    return shots;
  }

  // Runs the tool on a thread of its own; ended after 20 s, so a step that
  // never comes fails the test instead of holding it.
  std::thread StartTool(const std::vector<std::string>& environment, int* status) {
    return std::thread([this, environment, status] {
      *status = AsUser({"timeout", "20", z::test::BinDir() + "/zcapture"}, environment);
    });
  }

  // Presses "Now", the dialog's default button.
  void PressNow() {
    const std::string dialog = WaitForWindow("Dediruz Er!");
    EXPECT_FALSE(dialog.empty()) << "the dialog did not appear";
    if (!dialog.empty()) Keys(dialog, {"Return"});
  }

};

TEST_F(WaylandCaptureEndToEnd, AutoSaveWritesTheDesktopWithoutTheDialogBySource) {
  z::test::PortalTurn turn;
  for (const char* source : {"screencopy", "portal"}) {
    SCOPED_TRACE(source);
    const std::string shots = AutoSaveInto(std::string("shots-") + source);
    const std::string reference = session_->folder + "/before-" + source + ".png";
    ASSERT_EQ(AsUser({"grim", reference}), 0);
    int status = -1;
    std::thread tool = StartTool({std::string("ZERKO_SCREEN_SOURCE=") + source}, &status);
    PressNow();
    // After the save, the question; "No" ("Yes" is the default) ends the tool.
    const std::string question = WaitForWindow("Zerko Screen Capture");
    EXPECT_FALSE(question.empty()) << "the question did not appear";
    if (!question.empty()) Keys(question, {"Tab", "space"});
    tool.join();
    EXPECT_EQ(status, 0);
    EXPECT_EQ(z::test::DifferingPixels(reference, shots + "/Screen001.bmp"), 0)
        << "-1: no picture, or one that could not be read";
  }
}

// No source can read the desktop: the tool saves nothing and asks nothing
// (its capture failed), rather than saving a black picture.
TEST_F(WaylandCaptureEndToEnd, WithNoSourceNothingIsSaved) {
  const std::string shots = AutoSaveInto("shots-none");
  int status = -1;
  std::thread tool = StartTool(
      {"WAYLAND_DISPLAY=wayland-none", "DBUS_SESSION_BUS_ADDRESS=unix:path=" + session_->folder + "/no-bus"}, &status);
  PressNow();
  tool.join();
  EXPECT_EQ(status, 0);
  EXPECT_EQ(z::test::CaptureCommand({"ls", "-A", shots}), "");
}

}  // namespace
