// The capture tool as a user meets it on a Linux desktop: every test runs
// once with no window manager and once under openbox, through real input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>

#include "app/capture_settings.h"
#include "platform/kernel/kernel.h"
#include "tests/app/e2e/capture_fixture.h"

namespace {
using namespace std::chrono_literals;
using z::test::Geometry;
using z::test::Tool;
namespace fs = std::filesystem;

class DesktopSession : public z::test::CaptureEndToEnd, public testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    CaptureEndToEnd::SetUp();
    if (GetParam()) {
      ASSERT_TRUE(z::test::StartOpenbox()) << "openbox did not start";
    }
  }

  // Clears the name box with keys, whatever is selected in it.
  void EraseName(const std::string& save_as) {
    std::string erase = "End";
    for (int i = 0; i < 16; ++i) erase += " BackSpace";
    Screen().Key(save_as, erase);
  }

  // Answers the message box that `over` shows with Enter and waits until it is gone.
  void DismissBoxOver(const std::string& over, const std::string& title) {
    const std::string box = Screen().WaitForOtherWindow(title, over, 10s);
    ASSERT_FALSE(box.empty()) << "no message box appeared";
    Screen().Key(box, "Return");
    ASSERT_TRUE(Screen().WaitUntilGone(box, 10s));
  }

  // A folder with an xdg-open that adds a line for every call.
  static std::string CountingXdgOpen() {
    const std::string bin = z::test::MakeTempDir("xdg");
    std::ofstream(bin + "/xdg-open") << "#!/bin/sh\nprintf '%s\\n' \"$@\" >> " << bin << "/opened\n";
    fs::permissions(bin + "/xdg-open", fs::perms::owner_all);
    return bin;
  }
  // The lines written so far, once at least one is there (or the time is up)
  // and a second has passed without a new one.
  static std::vector<std::string> OpenedLines(const std::string& bin) {
    std::vector<std::string> lines;
    const auto end = std::chrono::steady_clock::now() + 10s;
    auto quiet_since = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() < end) {
      std::vector<std::string> now;
      std::ifstream opened(bin + "/opened");
      for (std::string line; std::getline(opened, line);) now.push_back(line);
      if (now.size() != lines.size()) quiet_since = std::chrono::steady_clock::now();
      lines = now;
      if (!lines.empty() && std::chrono::steady_clock::now() - quiet_since > 1s) break;
      std::this_thread::sleep_for(50ms);
    }
    return lines;
  }

  std::string DevicePathOf(const std::string& host) { return z::Utf8FromWide(z::DevicePath(host)); }

  // What the window manager allows for a window, once it has said so (it
  // does when it takes the window in).
  std::vector<std::string> AllowedActions(const std::string& window) {
    std::vector<std::string> actions;
    const auto end = std::chrono::steady_clock::now() + 5s;
    while ((actions = Screen().AtomNames(window, "_NET_WM_ALLOWED_ACTIONS")).empty() &&
           std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(20ms);
    }
    return actions;
  }
  static bool Has(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
  }
};

// An icon's pictures by size: 0xAARRGGBB, not premultiplied, rows from the top.
using Pictures = std::map<int, std::vector<std::uint32_t>>;

// The program's icon file: 32-bit images with their AND mask, shaped by the
// alpha channel.
Pictures IconFile(const std::string& path) {
  const std::string ico = z::test::ReadFile(path);
  auto word = [&](std::size_t at) { return std::uint32_t(std::uint8_t(ico[at])) | std::uint8_t(ico[at + 1]) << 8; };
  auto dword = [&](std::size_t at) { return word(at) | word(at + 2) << 16; };
  Pictures pictures;
  for (std::uint32_t i = 0; i < word(4); ++i) {
    const std::size_t entry = 6 + 16 * i;
    const int side = std::uint8_t(ico[entry]);
    const std::size_t pixels = dword(entry + 12) + dword(dword(entry + 12));  // past the header
    EXPECT_EQ(word(dword(entry + 12) + 14), 32u) << "a 32-bit image";
    std::vector<std::uint32_t> argb(static_cast<std::size_t>(side) * side);
    for (int y = 0; y < side; ++y) {
      for (int x = 0; x < side; ++x) {
        const std::uint32_t bgra = dword(pixels + 4 * (static_cast<std::size_t>(side - 1 - y) * side + x));
        argb[static_cast<std::size_t>(y) * side + x] = (bgra >> 24) ? bgra : 0;
      }
    }
    pictures[side] = argb;
  }
  return pictures;
}

// The pictures of a window's _NET_WM_ICON: width, height and pixels in turn.
Pictures NetWmIcon(const std::vector<unsigned long>& items) {
  Pictures pictures;
  for (std::size_t at = 0; at + 2 <= items.size();) {
    const std::size_t width = items[at], height = items[at + 1];
    if (width != height || at + 2 + width * height > items.size()) break;
    pictures[static_cast<int>(width)].assign(items.begin() + at + 2, items.begin() + at + 2 + width * height);
    at += 2 + width * height;
  }
  return pictures;
}

std::string WindowManagerName(const testing::TestParamInfo<bool>& info) {
  return info.param ? "Openbox" : "NoWindowManager";
}

TEST_P(DesktopSession, ASlashInTheNameIsRefusedAndTheDialogStays) {
  Tool tool;
  const std::string save_as = StartToSavePictureAs(tool);
  ASSERT_FALSE(save_as.empty());
  EraseName(save_as);
  Screen().Type(save_as, "red/blue");
  Screen().Key(save_as, "Return");
  DismissBoxOver(save_as, z::test::kQuestionTitle);
  // Still open, the focus back in Name with the name selected: typing replaces it.
  Screen().Type(save_as, "green");
  Screen().Key(save_as, "Return");
  ASSERT_TRUE(Screen().WaitUntilGone(save_as, 10s));
  Answer(false);
  EXPECT_EQ(tool.Wait(10s), 0);
  EXPECT_EQ(Captures(), std::vector<std::string>{"green.png"});
}

TEST_P(DesktopSession, AFailedSaveOpensSavePictureAsAgainOnTheSamePicture) {
  Tool tool;
  const std::string save_as = StartToSavePictureAs(tool);
  ASSERT_FALSE(save_as.empty());
  EraseName(save_as);
  Screen().Type(save_as, "missing\\shot");  // a folder that does not exist
  Screen().Key(save_as, "Return");
  ASSERT_TRUE(Screen().WaitUntilGone(save_as, 10s));
  const std::string box = Screen().WaitForWindowOf(tool.Pid(), 10s);
  ASSERT_FALSE(box.empty()) << "the failure was not reported";
  Screen().Key(box, "Return");
  ASSERT_TRUE(Screen().WaitUntilGone(box, 10s));
  const std::string again = Screen().WaitForWindow(z::test::kQuestionTitle, 10s);
  ASSERT_FALSE(again.empty()) << "Save Picture As did not open again: the capture is lost";
  EraseName(again);
  Screen().Type(again, DevicePathOf(captures) + "\\kept");
  Screen().Key(again, "Return");
  ASSERT_TRUE(Screen().WaitUntilGone(again, 10s));
  Answer(false);
  EXPECT_EQ(tool.Wait(10s), 0);
  EXPECT_EQ(Captures(), std::vector<std::string>{"kept.png"});
}

TEST_P(DesktopSession, AFailedAutomaticSaveIsFollowedBySavePictureAsAndCancelDropsIt) {
  fs::create_directories(captures);  // the place the user chooses instead
  for (const bool keep : {true, false}) {
    SCOPED_TRACE(keep ? "saved elsewhere" : "cancelled");
    SetSetting(kLastFolderValue, u"\\sys");
    SetSetting(kLastFormatValue, u"bmp");
    SetSetting(kAutoSaveValue, DWORD{1});
    Tool tool;
    const std::string dialog = StartTool(tool);
    ASSERT_FALSE(dialog.empty());
    Screen().ClickAt(dialog, z::test::kNowX, z::test::kButtonY);
    ASSERT_TRUE(Screen().WaitUntilGone(dialog, 10s));
    const std::string box = Screen().WaitForWindowOf(tool.Pid(), 10s);
    ASSERT_FALSE(box.empty()) << "the failure was not reported";
    EXPECT_EQ(z::test::CaptureCommand({"xdotool", "getwindowname", box}), std::string(z::test::kQuestionTitle) + "\n");
    Screen().Key(box, "Return");
    ASSERT_TRUE(Screen().WaitUntilGone(box, 10s));
    const std::string save_as = Screen().WaitForWindow(z::test::kQuestionTitle, 10s);
    ASSERT_FALSE(save_as.empty()) << "Save Picture As did not follow the failed automatic save";
    if (keep) {
      EraseName(save_as);
      Screen().Type(save_as, DevicePathOf(captures) + "\\auto");
      Screen().Key(save_as, "Return");
      ASSERT_TRUE(Screen().WaitUntilGone(save_as, 10s));
      Answer(false);
    } else {
      Screen().Key(save_as, "Escape");
    }
    EXPECT_EQ(tool.Wait(10s), 0);
  }
  EXPECT_EQ(Captures(), std::vector<std::string>{"auto.bmp"});
}

TEST_P(DesktopSession, OneF1PressOpensTheHelpOnceEvenWhenHeld) {
  const std::string bin = CountingXdgOpen();
  Tool tool;
  const std::string dialog = StartTool(tool, {}, bin);
  ASSERT_FALSE(dialog.empty());
  z::test::RunCommand({"xdotool", "windowfocus", "--sync", dialog});
  // Held for a second, the key repeats.
  z::test::RunCommand({"xdotool", "keydown", "F1"});
  std::this_thread::sleep_for(1s);
  z::test::RunCommand({"xdotool", "keyup", "F1"});
  const std::vector<std::string> opened = OpenedLines(bin);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_NE(opened[0].find("ZLumorax.htm#CaptureScreen"), std::string::npos) << opened[0];
  Screen().Key(dialog, "Escape");
  EXPECT_EQ(tool.Wait(10s), 0);
}

TEST_P(DesktopSession, F1InSavePictureAsOpensItsSectionOfTheHelp) {
  const std::string bin = CountingXdgOpen();
  Tool tool;
  const std::string dialog = StartTool(tool, {}, bin);
  ASSERT_FALSE(dialog.empty());
  const std::string save_as = OpenSavePictureAs(dialog);
  ASSERT_FALSE(save_as.empty());
  Screen().Key(save_as, "F1");
  const std::vector<std::string> opened = OpenedLines(bin);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_NE(opened[0].find("ZLumorax.htm#SavePictureAs"), std::string::npos) << opened[0];
  Screen().Key(save_as, "Escape");
  EXPECT_EQ(tool.Wait(10s), 0);
  EXPECT_TRUE(Captures().empty());
}

TEST_P(DesktopSession, TheNameIsSelectedWhenTheDialogOpensAndWhenTabReachesIt) {
  const struct {
    const char* keys;  // before typing
    const char* name;
  } ways[] = {{"", "opened"}, {"shift+Tab Tab", "tabbed"}};
  std::vector<std::string> expected;
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    Tool tool;
    const std::string dialog = StartTool(tool);
    ASSERT_FALSE(dialog.empty());
    const std::string save_as = OpenSavePictureAs(dialog);
    ASSERT_FALSE(save_as.empty());
    if (way.keys[0]) Screen().Key(save_as, way.keys);
    Screen().Type(save_as, way.name);
    Screen().Key(save_as, "Return");
    ASSERT_TRUE(Screen().WaitUntilGone(save_as, 10s));
    Answer(false);
    EXPECT_EQ(tool.Wait(10s), 0);
    expected.push_back(std::string(way.name) + ".png");
  }
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Captures(), expected);
}

TEST_P(DesktopSession, YesAndNoAnswerToTheirKeysAndEscapeDoesNothing) {
  const std::string bin = CountingXdgOpen();
  SetSetting(kLastFormatValue, u"bmp");
  SetSetting(kAutoSaveValue, DWORD{1});
  for (const bool yes : {false, true}) {
    SCOPED_TRACE(yes ? "y" : "n");
    Tool tool;
    const std::string dialog = StartTool(tool, {}, bin);
    ASSERT_FALSE(dialog.empty());
    Screen().ClickAt(dialog, z::test::kNowX, z::test::kButtonY);
    const std::string box = Screen().WaitForWindow(z::test::kQuestionTitle, 10s);
    ASSERT_FALSE(box.empty());
    Screen().Key(box, "Escape");
    EXPECT_FALSE(Screen().WaitUntilGone(box, 300ms)) << "Escape answered a Yes/No box";
    Screen().Key(box, yes ? "y" : "n");
    EXPECT_TRUE(Screen().WaitUntilGone(box, 5s));
    EXPECT_EQ(tool.Wait(10s), 0);
  }
  // Only "y" opened the picture.
  const std::vector<std::string> opened = OpenedLines(bin);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], captures + "/Screen002.bmp");
}

TEST_P(DesktopSession, TheLowestJpegQualityIsOneInSliderSpinAndSettings) {
  SetSetting(kLastFormatValue, u"jpg");
  SetSetting(kLastQualityValue, DWORD{0});  // from an older run
  Tool tool;
  const std::string save_as = StartToSavePictureAs(tool);
  ASSERT_FALSE(save_as.empty());
  // The slider to its start, then the spin's lower arrow (149,88 11 x 14 in the template).
  Screen().Key(save_as, "Tab Tab Tab Tab Tab Home");  // type, folder bar, location, Cancel, slider
  Screen().ClickAt(save_as, 154.5 / 161, 98.0 / 116);
  Screen().Key(save_as, "Return");
  ASSERT_TRUE(Screen().WaitUntilGone(save_as, 10s));
  Answer(false);
  EXPECT_EQ(tool.Wait(10s), 0);
  DWORD quality = 0;
  EXPECT_TRUE(GetDword(kLastQualityValue, &quality));
  EXPECT_EQ(quality, 1u);
}

// Places in Save Picture As (161 x 116 dialog units), as fractions.
constexpr double kTypeArrowX = 116.0 / 161, kTypeArrowY = 39.0 / 116;
constexpr double kNameX = 60.0 / 161, kNameY = 24.0 / 116;

TEST_P(DesktopSession, TheTypeListIsAPopupThatEscapeClosesWithTheFocusLeftInTheDialog) {
  Tool tool;
  const std::string save_as = StartToSavePictureAs(tool);
  ASSERT_FALSE(save_as.empty());
  // Every click on the arrow opens the list, however soon after the dialog
  // appeared (a managed list took the focus and was closed by the dialog's
  // deactivation, depending on when the window manager's events came).
  for (const auto delay : {0ms, 500ms, 1500ms}) {
    std::this_thread::sleep_for(delay);
    Screen().ClickAt(save_as, kTypeArrowX, kTypeArrowY);
    const std::string list = Screen().WaitForWindowOf(tool.Pid(), 5s, save_as);
    ASSERT_FALSE(list.empty()) << "the list did not drop down after " << delay.count() << " ms";
    Screen().Key(save_as, "Escape");
    ASSERT_TRUE(Screen().WaitUntilGone(list, 5s));
  }
  Screen().ClickAt(save_as, kTypeArrowX, kTypeArrowY);
  const std::string list = Screen().WaitForWindowOf(tool.Pid(), 5s, save_as);
  ASSERT_FALSE(list.empty()) << "the list did not drop down";
  EXPECT_NE(z::test::CaptureCommand({"xwininfo", "-id", list}).find("Override Redirect State: yes"), std::string::npos);
  EXPECT_NE(z::test::CaptureCommand({"xprop", "-id", list, "_NET_WM_WINDOW_TYPE"}).find("_NET_WM_WINDOW_TYPE_COMBO"),
            std::string::npos);
  EXPECT_EQ(Screen().FocusedWindow(), save_as);
  Screen().Key(save_as, "Escape");
  EXPECT_TRUE(Screen().WaitUntilGone(list, 5s)) << "Escape left the list open";
  EXPECT_FALSE(Screen().WaitUntilGone(save_as, 300ms)) << "Escape on the open list cancelled the dialog";

  // Open again; a click in Name closes it, and what is typed next goes to Name.
  Screen().ClickAt(save_as, kTypeArrowX, kTypeArrowY);
  const std::string again = Screen().WaitForWindowOf(tool.Pid(), 5s, save_as);
  ASSERT_FALSE(again.empty());
  Screen().ClickAt(save_as, kNameX, kNameY);
  EXPECT_TRUE(Screen().WaitUntilGone(again, 5s)) << "a click outside left the list open";
  EraseName(save_as);
  Screen().Type(save_as, "typed");
  Screen().Key(save_as, "Return");
  ASSERT_TRUE(Screen().WaitUntilGone(save_as, 10s));
  Answer(false);
  EXPECT_EQ(tool.Wait(10s), 0);
  EXPECT_EQ(Captures(), std::vector<std::string>{"typed.png"});
}

// Places in Choose Folder (150 x 130 dialog units): the first entry, Here.
constexpr double kFirstEntryX = 40.0 / 150, kFirstEntryY = 19.0 / 130;
constexpr double kHereX = 28.0 / 150, kHereY = 118.0 / 130;

TEST_P(DesktopSession, TabReachesTheFolderBarAndDoubleClickingDotDotGoesUp) {
  Tool tool;
  const std::string save_as = StartToSavePictureAs(tool);
  ASSERT_FALSE(save_as.empty());
  Screen().Key(save_as, "Tab Tab space");  // the type list, the folder bar
  const std::string chooser = Screen().WaitForWindow("Choose Folder", 10s);
  ASSERT_FALSE(chooser.empty()) << "Tab did not reach the folder bar";
  const z::test::Geometry g = Screen().GeometryOf(chooser);
  z::test::RunCommand({"xdotool", "mousemove", std::to_string(g.x + static_cast<int>(g.width * kFirstEntryX)),
                       std::to_string(g.y + static_cast<int>(g.height * kFirstEntryY))});
  z::test::RunCommand({"xdotool", "click", "--repeat", "2", "--delay", "80", "1"});
  EXPECT_FALSE(Screen().WaitUntilGone(chooser, 500ms)) << "a double click on \"..\" closed the chooser";
  Screen().ClickAt(chooser, kHereX, kHereY);  // the folder shown: Documents
  ASSERT_TRUE(Screen().WaitUntilGone(chooser, 5s));
  Screen().Key(save_as, "Return");
  ASSERT_TRUE(Screen().WaitUntilGone(save_as, 10s));
  Answer(false);
  EXPECT_EQ(tool.Wait(10s), 0);
  EXPECT_TRUE(fs::exists(home + "/Documents/Screen001.png"));
  EXPECT_TRUE(Captures().empty());
}

// Each fixed-size window says so, and the window manager draws its own
// conclusion: no resizing, no maximising. A plain window beside them keeps
// both, so the absence is openbox's reading of our hints, not its habit.
TEST_P(DesktopSession, DialogsOfFixedSizeSaySoAndCarryTheProcessId) {
  Tool tool;
  auto expect_fixed = [&](const std::string& window, const std::string& what) {
    SCOPED_TRACE(what);
    const std::string hints = z::test::CaptureCommand({"xprop", "-id", window, "WM_NORMAL_HINTS"});
    const Geometry g = Screen().GeometryOf(window);
    const std::string size = std::to_string(g.width) + " by " + std::to_string(g.height);
    EXPECT_NE(hints.find("minimum size: " + size), std::string::npos) << hints;
    EXPECT_NE(hints.find("maximum size: " + size), std::string::npos) << hints;
    // Move, minimise and close only: no maximise, no resize.
    const std::string motif = z::test::CaptureCommand({"xprop", "-id", window, "_MOTIF_WM_HINTS"});
    EXPECT_NE(motif.find("= 0x1, 0x2c, 0x0, 0x0, 0x0"), std::string::npos) << motif;
    const std::string pid = z::test::CaptureCommand({"xprop", "-id", window, "_NET_WM_PID"});
    EXPECT_NE(pid.find("= " + std::to_string(tool.Pid())), std::string::npos) << pid;
    if (!GetParam()) return;
    const std::vector<std::string> actions = AllowedActions(window);
    EXPECT_TRUE(Has(actions, "_NET_WM_ACTION_CLOSE"));
    EXPECT_TRUE(Has(actions, "_NET_WM_ACTION_MOVE"));
    for (const char* denied :
         {"_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT"}) {
      EXPECT_FALSE(Has(actions, denied)) << denied;
    }
  };
  const std::string dialog = StartTool(tool);
  ASSERT_FALSE(dialog.empty());
  expect_fixed(dialog, "capture dialog");
  const std::string save_as = OpenSavePictureAs(dialog);
  ASSERT_FALSE(save_as.empty());
  expect_fixed(save_as, "Save Picture As");
  EraseName(save_as);
  Screen().Type(save_as, "red/blue");
  Screen().Key(save_as, "Return");
  const std::string refused = Screen().WaitForOtherWindow(z::test::kQuestionTitle, save_as, 10s);
  ASSERT_FALSE(refused.empty());
  expect_fixed(refused, "message box");
  Screen().Key(refused, "Return");
  ASSERT_TRUE(Screen().WaitUntilGone(refused, 5s));
  Screen().Key(save_as, "Escape");
  EXPECT_EQ(tool.Wait(10s), 0);
  if (GetParam()) {
    const z::test::PlainWindow plain(Screen());
    const std::vector<std::string> actions = AllowedActions(plain.Id());
    for (const char* kept : {"_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT"}) {
      EXPECT_TRUE(Has(actions, kept)) << kept;
    }
  }
}

// The desktop shows the program's icon for each of its windows: the capture
// dialog's class icon, and the program's own for dialogs and message boxes.
TEST_P(DesktopSession, EveryWindowCarriesTheProgramsIconInThreeSizes) {
  const Pictures expected = IconFile(std::string(ZERKO_SOURCE_DIR) + "/resources/zcapture.ico");
  ASSERT_EQ(expected.size(), 3u);
  for (int side : {16, 32, 64}) {
    ASSERT_TRUE(expected.count(side)) << side;
    const auto& p = expected.at(side);
    EXPECT_TRUE(std::any_of(p.begin(), p.end(), [](std::uint32_t v) { return (v >> 24) != 0 && (v >> 24) != 255; }))
        << "the " << side << "-pixel image has soft edges";
  }
  Tool tool;
  const std::string dialog = StartTool(tool);
  ASSERT_FALSE(dialog.empty());
  EXPECT_EQ(NetWmIcon(Screen().Cardinals(dialog, "_NET_WM_ICON")), expected) << "capture dialog";
  const std::string save_as = OpenSavePictureAs(dialog);
  ASSERT_FALSE(save_as.empty());
  EXPECT_EQ(NetWmIcon(Screen().Cardinals(save_as, "_NET_WM_ICON")), expected) << "Save Picture As";
  EraseName(save_as);
  Screen().Type(save_as, "red/blue");
  Screen().Key(save_as, "Return");
  const std::string refused = Screen().WaitForOtherWindow(z::test::kQuestionTitle, save_as, 10s);
  ASSERT_FALSE(refused.empty());
  EXPECT_EQ(NetWmIcon(Screen().Cardinals(refused, "_NET_WM_ICON")), expected) << "message box";
  Screen().Key(refused, "Return");
  ASSERT_TRUE(Screen().WaitUntilGone(refused, 5s));
  Screen().Key(save_as, "Escape");
  EXPECT_EQ(tool.Wait(10s), 0);
}

// Pictures of every dialog as a user sees it, frames of the window manager
// included, for a look by eye: build/screenshots/<openbox|no-wm>-<dialog>.png.
TEST_P(DesktopSession, ScreenshotsOfEachDialog) {
  const std::string shots = std::string(ZERKO_BINARY_DIR) + "/screenshots";
  fs::create_directories(shots);
  const std::string prefix = shots + "/" + (GetParam() ? "openbox-" : "no-wm-");
  auto shoot = [&](const std::string& name) {
    std::this_thread::sleep_for(300ms);  // the last paint on the screen
    EXPECT_EQ(z::test::RunCommand({"import", "-window", "root", prefix + name + ".png"}), 0);
  };
  Tool tool;
  const std::string dialog = StartTool(tool);
  ASSERT_FALSE(dialog.empty());
  shoot("capture-dialog");
  const std::string save_as = OpenSavePictureAs(dialog);
  ASSERT_FALSE(save_as.empty());
  shoot("save-picture-as");
  Screen().ClickAt(save_as, kTypeArrowX, kTypeArrowY);
  const std::string list = Screen().WaitForWindowOf(tool.Pid(), 5s, save_as);
  ASSERT_FALSE(list.empty());
  shoot("type-list-open");
  Screen().Key(save_as, "Escape");
  ASSERT_TRUE(Screen().WaitUntilGone(list, 5s));
  Screen().Key(save_as, "Tab space");  // from the type list to the folder bar
  const std::string chooser = Screen().WaitForWindow("Choose Folder", 10s);
  ASSERT_FALSE(chooser.empty());
  shoot("choose-folder");
  Screen().Key(chooser, "Escape");
  ASSERT_TRUE(Screen().WaitUntilGone(chooser, 5s));
  Screen().ClickAt(save_as, kNameX, kNameY);
  EraseName(save_as);
  Screen().Type(save_as, "red/blue");
  Screen().Key(save_as, "Return");
  const std::string refused = Screen().WaitForOtherWindow(z::test::kQuestionTitle, save_as, 10s);
  ASSERT_FALSE(refused.empty());
  shoot("name-refused");
  Screen().Key(refused, "Return");
  ASSERT_TRUE(Screen().WaitUntilGone(refused, 5s));
  EraseName(save_as);
  Screen().Type(save_as, "missing\\shot");
  Screen().Key(save_as, "Return");
  ASSERT_TRUE(Screen().WaitUntilGone(save_as, 10s));
  const std::string error = Screen().WaitForWindowOf(tool.Pid(), 10s);
  ASSERT_FALSE(error.empty());
  shoot("save-error");
  Screen().Key(error, "Return");
  ASSERT_TRUE(Screen().WaitUntilGone(error, 5s));
  const std::string again = Screen().WaitForWindow(z::test::kQuestionTitle, 10s);
  ASSERT_FALSE(again.empty());
  EraseName(again);
  Screen().Type(again, DevicePathOf(captures) + "\\shot");  // away from the missing folder
  Screen().Key(again, "Return");
  ASSERT_TRUE(Screen().WaitUntilGone(again, 10s));
  const std::string question = Screen().WaitForWindow(z::test::kQuestionTitle, 10s);
  ASSERT_FALSE(question.empty());
  shoot("saved-question");
  Screen().Key(question, "n");
  EXPECT_EQ(tool.Wait(10s), 0);
}

INSTANTIATE_TEST_SUITE_P(, DesktopSession, testing::Bool(), WindowManagerName);

}  // namespace
