// The capture tool on a private X display: the tool as a child process,
// driven with xdotool, with the steps every end-to-end test shares.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/app_fixture.h"
#include "tests/app/e2e/desktop.h"
#include "tests/support/test_support.h"

namespace z::test {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr char kCaptureTitle[] = "Dediruz Er!";
constexpr char kQuestionTitle[] = "Zerko Screen Capture";
// Places in the capture dialog (98 x 57 dialog units), as fractions.
constexpr double kNowX = 73.0 / 98, kButtonY = 48.0 / 57;
constexpr double kLaterX = 25.0 / 98;
constexpr double kAutoSaveX = 7.0 / 98, kAutoSaveY = 35.0 / 57;

class CaptureEndToEnd : public AppTest {
 protected:
  static Desktop& Screen() {
    static Desktop desktop;
    return desktop;
  }

  void SetUp() override {
    ASSERT_TRUE(Screen().Start()) << "Xvfb could not start";
    AppTest::SetUp();
    home = getenv("HOME");
    captures = home + "/Documents/Captures";
    fs::remove_all(home + "/Documents");
    fs::create_directories(home + "/Documents");
  }

  // Starts the tool and waits for its dialog.
  std::string StartTool(Tool& tool, const std::vector<std::string>& args = {}, const std::string& path = "") {
    EXPECT_TRUE(tool.Start(args, path));
    const std::string found = Screen().WaitForWindow(kCaptureTitle, 10s);
    if (found.empty()) {
      ADD_FAILURE() << CaptureCommand({"sh", "-c", "for w in $(xdotool search --pid " + std::to_string(tool.Pid()) +
                                                       "); do xwininfo -id $w | grep -E 'Map State|xwininfo'; xprop -id $w WM_NAME WM_STATE _NET_WM_STATE; done; xwininfo -root -children | head"});
    }
    return found;
  }

  // Checks "Save automatically" and presses "Now".
  void CaptureNowAutomatically(const std::string& dialog) {
    Screen().ClickAt(dialog, kAutoSaveX, kAutoSaveY);
    Screen().ClickAt(dialog, kNowX, kButtonY);
  }

  // Answers the question after a save: "No" keeps the picture closed.
  void Answer(bool yes) {
    const std::string box = Screen().WaitForWindow(kQuestionTitle, 10s);
    ASSERT_FALSE(box.empty()) << "the question box did not appear";
    // "Yes" is the default button; Tab moves to "No", space presses it.
    Screen().Key(box, yes ? "Return" : "Tab space");
  }

  // Presses "Now" without "Save automatically" and waits for Save Picture As.
  std::string OpenSavePictureAs(const std::string& dialog) {
    Screen().ClickAt(dialog, kNowX, kButtonY);
    return Screen().WaitForWindow(kQuestionTitle, 10s);
  }

  // Starts the tool and presses "Now" in its dialog: Save Picture As, or ""
  // when a step failed.
  std::string StartToSavePictureAs(Tool& tool) {
    const std::string dialog = StartTool(tool);
    return dialog.empty() ? "" : OpenSavePictureAs(dialog);
  }

  // Replaces the proposed name (the name box has the focus) and picks a type
  // with keys in the type list.
  void NameAndType(const std::string& save_as, const std::string& name, const std::string& type_keys) {
    std::string erase = "End";
    for (int i = 0; i < 16; ++i) erase += " BackSpace";
    Screen().Key(save_as, erase);
    Screen().Type(save_as, name);
    Screen().Key(save_as, "Tab");
    Screen().Key(save_as, type_keys);
  }

  std::vector<std::string> Captures() {
    std::vector<std::string> names;
    if (!fs::exists(captures)) return names;
    for (const auto& entry : fs::directory_iterator(captures)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  // A folder with an xdg-open that writes down what it was asked to open.
  static std::string RecordingXdgOpen() {
    const std::string bin = MakeTempDir("xdg");
    {
      std::ofstream script(bin + "/xdg-open");
      script << "#!/bin/sh\nprintf '%s\\n' \"$@\" > " << bin << "/opened\n";
    }
    fs::permissions(bin + "/xdg-open", fs::perms::owner_all);
    return bin;
  }
  // The first thing the recording xdg-open was given, waiting for it a while.
  static std::string Opened(const std::string& bin) {
    const std::string record = bin + "/opened";
    for (int i = 0; i < 100 && !fs::exists(record); ++i) std::this_thread::sleep_for(50ms);
    std::ifstream opened(record);
    std::string line;
    std::getline(opened, line);
    return line;
  }

  static bool HasModule(const std::string& name) { return fs::exists(BinDir() + "/" + name); }

  std::string home, captures;
};

}  // namespace z::test
