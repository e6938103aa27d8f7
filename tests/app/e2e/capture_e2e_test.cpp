// The capture tool end to end on a private X display: started as a child
// process, driven with xdotool, its pictures compared with root-window
// copies taken by ImageMagick.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "app/capture_settings.h"
#include "platform/kernel/kernel.h"
#include "shell/regkey.h"
#include "tests/app/e2e/capture_fixture.h"
#include "tests/support/test_support.h"

namespace {
using namespace std::chrono_literals;
using z::test::CaptureEndToEnd;
using z::test::Desktop;
using z::test::Tool;
using z::test::kAutoSaveX;
using z::test::kAutoSaveY;
using z::test::kButtonY;
using z::test::kCaptureTitle;
using z::test::kLaterX;
using z::test::kNowX;
using z::test::kQuestionTitle;
namespace fs = std::filesystem;

// The reference is copied before the tool starts, so it holds the bare desktop. A picture with 0
// differing pixels therefore shows that the capture dialog was off the screen before the tool made
// its copy.
TEST_F(CaptureEndToEnd, AutoSaveWritesTheScreenWithoutTheDialogAsBmp) {
  SetSetting(kLastFormatValue, u"bmp");
  const std::string reference = Screen().ImportRoot(z::test::MakeTempDir("ref") + "/root.png");
  // Without this check two blank screens would also agree in every pixel and the comparison below
  // would prove nothing. An unreadable reference counts 0 colours and stops the test here too.
  ASSERT_GT(z::test::DistinctColours(reference), 10000) << "the sample desktop is not on the screen";
  Tool tool;
  const std::string dialog = StartTool(tool);
  ASSERT_FALSE(dialog.empty());
  CaptureNowAutomatically(dialog);
  Answer(false);
  EXPECT_EQ(tool.Wait(10s), 0);
  // SetUp leaves Documents empty, without a Captures folder, so the tool has made the folder
  // itself and the numbers start at 001.
  ASSERT_EQ(Captures(), std::vector<std::string>{"Screen001.bmp"});
  EXPECT_EQ(z::test::DifferingPixels(reference, captures + "/Screen001.bmp"), 0)
      << "-1: ImageMagick could not read one of the pictures";
  EXPECT_EQ(GetString(kLastFolderValue), z::DevicePath(captures));
  EXPECT_EQ(GetString(kLastFormatValue), u"bmp");
  DWORD auto_save = 0;
  EXPECT_TRUE(GetDword(kAutoSaveValue, &auto_save));
  EXPECT_EQ(auto_save, 1u);
}

// No format is set, so the tool's own default is tested. The captures and settings of the first
// run stay in place for the second, which finds Screen001 taken and goes on to Screen002.
TEST_F(CaptureEndToEnd, AutoSaveWritesPngByDefaultAndNumbersTheNextRun) {
  ASSERT_TRUE(HasModule("ZImgPng.dll")) << "build/bin/ZImgPng.dll is missing: PNG, the default format, needs it";
  const std::string reference = Screen().ImportRoot(z::test::MakeTempDir("ref") + "/root.png");
  for (int run = 1; run <= 2; ++run) {
    Tool tool;
    const std::string dialog = StartTool(tool);
    ASSERT_FALSE(dialog.empty());
    // A click toggles the box. Run 1 ticks it and the tool stores that; calling
    // CaptureNowAutomatically in run 2 would untick it and bring up Save Picture As instead.
    if (run == 1) {
      CaptureNowAutomatically(dialog);
    } else {
      Screen().ClickAt(dialog, kNowX, kButtonY);  // the box is restored checked
    }
    Answer(false);
    EXPECT_EQ(tool.Wait(10s), 0);
  }
  ASSERT_EQ(Captures(), (std::vector<std::string>{"Screen001.png", "Screen002.png"}));
  EXPECT_EQ(z::test::DifferingPixels(reference, captures + "/Screen001.png"), 0)
      << "-1: ImageMagick could not read one of the pictures";
  EXPECT_EQ(GetString(kLastFolderValue), z::DevicePath(captures));
  EXPECT_EQ(GetString(kLastFormatValue), u"png");
  DWORD quality = 0;
  EXPECT_FALSE(GetDword(kLastQualityValue, &quality));  // stored for JPEG captures only
}

TEST_F(CaptureEndToEnd, AfterTenSecondsWaitsBeforeTheCopy) {
  SetSetting(kLastFormatValue, u"bmp");
  SetSetting(kAutoSaveValue, DWORD{1});
  Tool tool;
  const std::string dialog = StartTool(tool);
  ASSERT_FALSE(dialog.empty());
  // The clock starts before the click, so the measured time also holds the click, the save and the
  // search for the question box. The bounds of 10 s and 13 s leave 3 s for these.
  const auto pressed = std::chrono::steady_clock::now();
  Screen().ClickAt(dialog, kLaterX, kButtonY);
  // The setting is written before the window goes, and so before the wait.
  EXPECT_TRUE(Screen().WaitUntilGone(dialog, 2s));
  DWORD autoSave = 0;
  EXPECT_TRUE(GetDword(kAutoSaveValue, &autoSave));
  EXPECT_EQ(autoSave, 1u);
  // The 20 s are longer than the upper bound, so a tool that waits 15 s, for example, fails at the
  // bound below and not as a missing window.
  ASSERT_FALSE(Screen().WaitForWindow(kQuestionTitle, 20s).empty());
  const auto waited = std::chrono::steady_clock::now() - pressed;
  EXPECT_GE(waited, 10s);
  EXPECT_LE(waited, 13s);
  Answer(false);
  EXPECT_EQ(tool.Wait(10s), 0);
  EXPECT_EQ(Captures(), std::vector<std::string>{"Screen001.bmp"});
}

// Each way out starts a fresh tool and first clicks the box, so that a setting stored at the wrong
// moment has something to show. Nothing is reset between rounds: each relies on the one before
// having written nothing.
TEST_F(CaptureEndToEnd, CancelEscapeAndCloseWriteAndCaptureNothing) {
  const char* ways[] = {"cancel", "Escape", "close"};
  for (const char* way : ways) {
    SCOPED_TRACE(way);
    Tool tool;
    const std::string dialog = StartTool(tool);
    ASSERT_FALSE(dialog.empty());
    Screen().ClickAt(dialog, kAutoSaveX, kAutoSaveY);
    if (std::string(way) == "Escape") {
      Screen().Key(dialog, "Escape");
    } else if (std::string(way) == "close") {
      Screen().RequestClose(dialog);
    } else {
      Screen().Key(dialog, "Tab");  // from "Now" to "After 10s." to the box
      Screen().ClickAt(dialog, kAutoSaveX, kAutoSaveY);
      Screen().Key(dialog, "Escape");
    }
    EXPECT_EQ(tool.Wait(10s), 0);
    DWORD auto_save = 0;
    EXPECT_FALSE(GetDword(kAutoSaveValue, &auto_save));
    EXPECT_TRUE(Captures().empty());
  }
}

TEST_F(CaptureEndToEnd, SecondStartBringsTheFirstForwardAndEnds) {
  Tool first;
  const std::string dialog = StartTool(first);
  ASSERT_FALSE(dialog.empty());
  Tool second;
  // Start is used here, not StartTool, which would wait for the title and take the first tool's
  // dialog for one of the second.
  ASSERT_TRUE(second.Start());
  EXPECT_EQ(second.Wait(10s), 0);
  EXPECT_EQ(Screen().WaitForWindow(kCaptureTitle, 1s), dialog);  // still the only dialog
  Screen().Key(dialog, "Escape");
  EXPECT_EQ(first.Wait(10s), 0);
}

TEST_F(CaptureEndToEnd, UnwritableFolderReportsTheFailure) {
  // This is /sys in the tool's path form. The kernel's file system there takes no new files, not
  // even from root, so the save fails whichever user runs the tests.
  SetSetting(kLastFolderValue, u"\\sys");
  SetSetting(kLastFormatValue, u"bmp");
  SetSetting(kAutoSaveValue, DWORD{1});
  Tool tool;
  const std::string dialog = StartTool(tool);
  ASSERT_FALSE(dialog.empty());
  Screen().ClickAt(dialog, kNowX, kButtonY);
  // The error box has the empty caption of string 778: found as the tool's
  // window once the dialog is gone.
  EXPECT_TRUE(Screen().WaitUntilGone(dialog, 2s));
  const std::string box = Screen().WaitForWindowOf(tool.Pid(), 10s);
  // The checks before this one let the test go on when they fail, so the dialog could still be up
  // and be the window found. Return would then go to the dialog.
  ASSERT_NE(box, dialog);
  ASSERT_FALSE(box.empty());
  Screen().Key(box, "Return");
  // The picture is kept: Save Picture As follows, and Cancel drops it.
  const std::string save_as = Screen().WaitForWindow(kQuestionTitle, 10s);
  ASSERT_FALSE(save_as.empty());
  Screen().Key(save_as, "Escape");
  EXPECT_EQ(tool.Wait(10s), 0);
  EXPECT_EQ(GetString(kLastFolderValue), u"\\sys");  // stored before the write
}

TEST_F(CaptureEndToEnd, YesOpensThePictureThroughTheShell) {
  SetSetting(kLastFormatValue, u"bmp");
  SetSetting(kAutoSaveValue, DWORD{1});
  const std::string bin = RecordingXdgOpen();
  Tool tool;
  const std::string dialog = StartTool(tool, {}, bin);
  ASSERT_FALSE(dialog.empty());
  Screen().ClickAt(dialog, kNowX, kButtonY);
  Answer(true);
  EXPECT_EQ(tool.Wait(10s), 0);
  // The recorder may still be writing after the tool has ended; Opened polls for its file for
  // about 5 s and returns the first argument.
  EXPECT_EQ(Opened(bin), captures + "/Screen001.bmp");
}

TEST_F(CaptureEndToEnd, F1OpensTheCaptureScreenTopicOfTheHelpFile) {
  ASSERT_TRUE(fs::exists(std::string(ZERKO_BINARY_DIR) + "/share/lumorax/Windows/ZLumorax.htm"));
  const std::string bin = RecordingXdgOpen();
  Tool tool;
  const std::string dialog = StartTool(tool, {}, bin);
  ASSERT_FALSE(dialog.empty());
  Screen().Key(dialog, "F1");
  const std::string opened = Opened(bin);
  // Two searches instead of one comparison leave open how the path is written and how the page and
  // the topic are joined.
  EXPECT_NE(opened.find("ZLumorax.htm"), std::string::npos) << opened;
  EXPECT_NE(opened.find("CaptureScreen"), std::string::npos) << opened;
  EXPECT_FALSE(Screen().WaitForWindow(kCaptureTitle, 0ms).empty());  // help leaves the dialog up
  Screen().Key(dialog, "Escape");
  EXPECT_EQ(tool.Wait(10s), 0);
}

TEST_F(CaptureEndToEnd, ReturnWindowComesForwardAfterCaptureAndAfterCancel) {
  SetSetting(kLastFormatValue, u"bmp");
  SetSetting(kAutoSaveValue, DWORD{1});
  Tool clock("xclock");
  ASSERT_TRUE(clock.Start({"-geometry", "120x120+20+20"}));
  std::string clock_window;
  // Start returns as soon as the process exists, before its window is mapped, so the window is
  // looked for up to 100 times, 50 ms apart.
  for (int i = 0; i < 100 && clock_window.empty(); ++i) {
    clock_window = z::test::CaptureCommand({"xdotool", "search", "--onlyvisible", "--class", "XClock"});
    std::this_thread::sleep_for(50ms);
  }
  ASSERT_FALSE(clock_window.empty());
  clock_window = clock_window.substr(0, clock_window.find('\n'));
  for (bool capture : {true, false}) {
    SCOPED_TRACE(capture ? "capture" : "cancel");
    Tool tool;
    const std::string dialog = StartTool(tool, {"\\XClock"});
    ASSERT_FALSE(dialog.empty());
    if (capture) {
      Screen().ClickAt(dialog, kNowX, kButtonY);
      Answer(false);
    } else {
      // Key gives the dialog the focus before it sends Escape, so the clock's focus checked below
      // is not just left over from the capture round.
      Screen().Key(dialog, "Escape");
    }
    EXPECT_EQ(tool.Wait(10s), 0);
    EXPECT_EQ(Screen().FocusedWindow(), clock_window);
  }
}

}  // namespace

namespace {

// Takes pictures of the window into `path` until two in a row agree and the
// picture differs from `before` (when given): the window has finished
// painting what the last input changed. False when that takes over 10 s.
bool SettledShot(const std::string& window, const std::string& path, const std::string& before = "") {
  const std::string previous = path + ".previous.png";
  bool settled = false;
  const auto until = std::chrono::steady_clock::now() + 10s;
  if (z::test::RunCommand({"import", "-window", window, previous}) != 0) return false;
  while (!settled && std::chrono::steady_clock::now() < until) {
    if (z::test::RunCommand({"import", "-window", window, path}) != 0) break;
    // With shots A, B, B the first round finds A and B different and the second finds B equal to
    // B. A stable picture equal to `before` does not count, as the repaint may not have begun. An
    // unreadable picture gives -1, which meets neither test.
    settled = z::test::DifferingPixels(previous, path) == 0 &&
              (before.empty() || z::test::DifferingPixels(before, path) > 0);
    fs::rename(path, previous);
  }
  if (settled) fs::rename(previous, path);
  // After a success there is nothing left to remove, which fs::remove accepts; after a time-out or
  // a failed import this clears the leftover.
  fs::remove(previous);
  return settled;
}

// Pictures of both dialogs as a user sees them (for a look by eye), each
// taken once its window has settled; switching the type repaints the box.
TEST_F(CaptureEndToEnd, ScreenshotsOfBothDialogs) {
  const std::string shots = std::string(ZERKO_BINARY_DIR) + "/screenshots";
  fs::create_directories(shots);
  Tool tool;
  const std::string dialog = StartTool(tool);
  ASSERT_FALSE(dialog.empty());
  EXPECT_TRUE(SettledShot(dialog, shots + "/capture-dialog.png"));
  EXPECT_GT(z::test::DistinctColours(shots + "/capture-dialog.png"), 2);

  const std::string save_as = OpenSavePictureAs(dialog);
  ASSERT_FALSE(save_as.empty());
  const std::string first = shots + "/save-picture-as.png";
  EXPECT_TRUE(SettledShot(save_as, first));
  // BMP hides the quality controls, JPEG shows them: each choice changes pixels.
  Screen().Key(save_as, "Tab Up Up Up Down");
  const std::string bmp = shots + "/save-picture-as-bmp.png";
  EXPECT_TRUE(SettledShot(save_as, bmp, first));
  Screen().Key(save_as, "Up");
  const std::string jpeg = shots + "/save-picture-as-jpeg.png";
  // `before` is the picture of the choice just left, so the wait ends only once this key's repaint
  // shows.
  EXPECT_TRUE(SettledShot(save_as, jpeg, bmp));
  // A tap on the folder bar (42,48 in the 161 x 116 template) opens the chooser.
  Screen().ClickAt(save_as, 100.0 / 161, 54.0 / 116);
  const std::string chooser = Screen().WaitForWindow("Choose Folder", 10s);
  ASSERT_FALSE(chooser.empty());
  EXPECT_TRUE(SettledShot(chooser, shots + "/choose-folder.png"));
  Screen().Key(chooser, "Escape");
  Screen().Key(save_as, "Escape");
  EXPECT_EQ(tool.Wait(10s), 0);
  EXPECT_TRUE(Captures().empty());
}

TEST_F(CaptureEndToEnd, SavePictureAsWritesTheTypedNameAsBmp) {
  Tool tool;
  const std::string save_as = StartToSavePictureAs(tool);
  ASSERT_FALSE(save_as.empty());
  NameAndType(save_as, "shot", "Up Up Up Down");  // JPEG, then BMP
  Screen().Key(save_as, "Return");
  Answer(false);
  EXPECT_EQ(tool.Wait(10s), 0);
  ASSERT_EQ(Captures(), std::vector<std::string>{"shot.bmp"});
  std::ifstream file(captures + "/shot.bmp", std::ios::binary);
  // The zeroed buffer makes a file shorter than two bytes fail the comparison. The bytes are read
  // because the name shot.bmp alone does not show how the picture was encoded.
  char magic[2] = {};
  file.read(magic, 2);
  EXPECT_EQ(std::string(magic, 2), "BM");
  EXPECT_EQ(GetString(kLastFormatValue), u"bmp");
}

TEST_F(CaptureEndToEnd, JpegQualityReachesTheFile) {
  ASSERT_TRUE(HasModule("ZImgJpeg.dll")) << "build/bin/ZImgJpeg.dll is missing: JPEG needs it";
  // Both runs capture the same desktop, so only the slider should make the sizes differ. The names
  // q0 and q1 keep both files for the comparison.
  std::uintmax_t sizes[2] = {};
  const char* slider_keys[2] = {"End", "Home"};  // best quality, then smallest file
  for (int run = 0; run < 2; ++run) {
    Tool tool;
    const std::string dialog = StartTool(tool);
    ASSERT_FALSE(dialog.empty());
    const std::string save_as = OpenSavePictureAs(dialog);
    ASSERT_FALSE(save_as.empty());
    NameAndType(save_as, "q" + std::to_string(run), "Up Up Up");  // JPEG
    Screen().Key(save_as, "Tab Tab Tab Tab");  // folder bar, location, Cancel, the slider
    Screen().Key(save_as, slider_keys[run]);
    Screen().Key(save_as, "Return");
    Answer(false);
    EXPECT_EQ(tool.Wait(10s), 0);
    sizes[run] = fs::file_size(captures + "/q" + std::to_string(run) + ".jpg");
  }
  EXPECT_LT(sizes[1], sizes[0]);
  DWORD quality = 0;
  EXPECT_TRUE(GetDword(kLastQualityValue, &quality));
  // The second run overwrites the value stored by the first, and its slider stood at the Home end,
  // which is 1.
  EXPECT_EQ(quality, 1u);
}

}  // namespace
