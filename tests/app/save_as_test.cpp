// The Save Picture As dialog in-process: the file-shell library's dialog from
// the program's template, driven by a timer from inside its modal loop.
#include <gtest/gtest.h>

#include <deque>
#include <functional>

#include "app/save_as_dialog.h"
#include "imaging/formats/img_format_registry.h"
#include "imaging/formats/img_format_table.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"
#include "tests/app/app_fixture.h"

namespace {
using z::test::Device;

using Step = std::function<void(HWND dialog)>;
// Runs the modal save dialog on the test's own thread and plays a script against it. Run queues
// the steps, starts a timer and calls AskSaveFileName, which returns only when the dialog closes;
// meanwhile Tick takes one step per tick from this shared queue and hands it the window that is
// active then. A step that opens a further modal window stays blocked in its SendMessageW while
// later steps run nested inside it, so a script lists steps in the order they start, not the order
// they finish. The last step has to close the dialog, or Run never returns.
std::deque<Step> steps;
std::string step_failure;

HWND SaveDialogWindow() {
  // While a message box or the folder chooser is up, that is the active window, so the step gets
  // it instead of the save dialog. The search by title serves when the thread has no active
  // window.
  HWND active = GetActiveWindow();
  return active ? active : FindWindowW(nullptr, u"Zerko Screen Capture");
}

void Tick(HWND, UINT, UINT_PTR id, DWORD) {
  if (steps.empty()) {
    // Run does not keep the timer's id, so the timer is ended here, by the id passed in, at the
    // first tick that finds the queue empty.
    KillTimer(nullptr, id);
    return;
  }
  HWND dialog = SaveDialogWindow();
  // The step stays in the queue and is tried again at the next tick.
  if (!dialog) return;  // not up yet
  // The step is moved out and removed before it runs: it may open a modal loop in which Tick is
  // entered again, and that nested call must find the next step at the front. The local copy also
  // keeps the running function alive while the queue changes.
  Step step = std::move(steps.front());
  steps.pop_front();
  step(dialog);
}

std::u16string Text(HWND dialog, int id) {
  // Zeroed, so a control that is missing reads as an empty string.
  WCHAR text[MAX_PATH] = {};
  GetDlgItemTextW(dialog, id, text, MAX_PATH);
  return text;
}

LRESULT Send(HWND dialog, int id, UINT message, WPARAM wparam = 0, LPARAM lparam = 0) {
  return SendDlgItemMessageW(dialog, id, message, wparam, lparam);
}

// Selects a type as a user would. CB_SETCURSEL changes the selection without notifying the parent,
// so CBN_SELCHANGE is sent by hand; without it the dialog would not adapt the file name or the
// quality controls.
void ChooseType(HWND dialog, int index) {
  Send(dialog, IDC_FILE_TYPE, CB_SETCURSEL, static_cast<WPARAM>(index));
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_FILE_TYPE, CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDC_FILE_TYPE)));
}

// True only when slider, value box, spin buttons and label are all visible; a single hidden one
// makes it false.
bool QualityShown(HWND dialog) {
  return IsWindowVisible(GetDlgItem(dialog, IDC_QUALITY_SLIDER)) &&
         IsWindowVisible(GetDlgItem(dialog, IDC_QUALITY_VALUE)) &&
         IsWindowVisible(GetDlgItem(dialog, IDC_QUALITY_SPIN)) && IsWindowVisible(GetDlgItem(dialog, IDC_QUALITY_LABEL));
}

// Clicks the spin buttons' upper or lower half.
void Spin(HWND dialog, bool up) {
  HWND spin = GetDlgItem(dialog, IDC_QUALITY_SPIN);
  RECT r{};
  GetClientRect(spin, &r);
  // A quarter of the height falls in the upper button and three quarters in the lower: with a
  // height of 40 the click lands at 10 or at 30.
  const LPARAM at = MAKELPARAM(static_cast<WORD>(r.right / 2), static_cast<WORD>(up ? r.bottom / 4 : r.bottom * 3 / 4));
  SendMessageW(spin, WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessageW(spin, WM_LBUTTONUP, 0, at);
}

void SliderKey(HWND dialog, UINT key) {
  HWND slider = GetDlgItem(dialog, IDC_QUALITY_SLIDER);
  SendMessageW(slider, WM_KEYDOWN, key, 0);
  SendMessageW(slider, WM_KEYUP, key, 0);
}

class SaveAs : public z::test::AppTest {
 protected:
  // The base class is set up first. Whether PNG is in the format table decides what the type list
  // offers, so the expectations on types depend on this flag.
  void SetUp() override {
    AppTest::SetUp();
    with_png = HasFormat(GetFormatTable(), u"png", 1);
  }
  // Runs the dialog with the steps; returns AskSaveFileName's result.
  BOOL Run(std::u16string proposal, std::vector<Step> script, DWORD* quality) {
    // The buffer works both ways: it carries the proposal into the dialog and holds the chosen
    // path after an OK. A proposal longer than MAX_PATH - 1 characters would be cut.
    lstrcpynW(path, proposal.c_str(), MAX_PATH);
    steps.assign(script.begin(), script.end());
    // Without a window the timer gets an id of its own, and its ticks are dispatched by whichever
    // modal loop is running, the dialog's or that of a box above it.
    SetTimer(nullptr, 0, 30, &Tick);
    const BOOL result = AskSaveFileName(path, quality, nullptr, AppInstance());
    // Steps left over mean the dialog closed earlier than the script expected. The queue is then
    // cleared so that they cannot run in a later dialog.
    EXPECT_TRUE(steps.empty()) << steps.size() << " steps did not run";
    steps.clear();
    return result;
  }
  // Makes a step that sends the command a click on the button would send. The id is captured by
  // value because the step runs long after Press has returned.
  static Step Press(int id) {
    return [id](HWND dialog) { SendMessageW(dialog, WM_COMMAND, id, reinterpret_cast<LPARAM>(GetDlgItem(dialog, id))); };
  }

  bool with_png = false;
  WCHAR path[MAX_PATH];
};

TEST_F(SaveAs, TemplateTypesAndTitles) {
  DWORD quality = 95;
  const BOOL result = Run(Device(folder) + u"\\Screen001.png",
                          {[&](HWND dialog) {
                             WCHAR caption[64];
                             GetWindowTextW(dialog, caption, 64);
                             EXPECT_EQ(std::u16string(caption), u"Zerko Screen Capture");
                             EXPECT_EQ(Text(dialog, IDC_DIALOG_TITLE), u"Save Picture As");
                             // A type the list cannot offer gives way to the selected one.
                             EXPECT_EQ(Text(dialog, IDC_FILE_NAME), with_png ? u"Screen001.png" : u"Screen001.jpg");
                             EXPECT_EQ(Text(dialog, IDC_FOLDER_BAR), Device(folder));
                             // The list holds JPEG at index 0 and BMP at 1, with PNG at 2 when it
                             // can be written.
                             EXPECT_EQ(Send(dialog, IDC_FILE_TYPE, CB_GETCOUNT), with_png ? 3 : 2);
                             // Without a PNG writer a ".png" proposal selects the first type.
                             EXPECT_EQ(Send(dialog, IDC_FILE_TYPE, CB_GETCURSEL), with_png ? 2 : 0);
                             // With PNG the proposal selects a type without a quality setting;
                             // without it the selection falls to JPEG, which shows the controls.
                             EXPECT_EQ(QualityShown(dialog), !with_png);
                             EXPECT_GE(Send(dialog, IDC_LOCATION, CB_GETCOUNT), 2);
                           },
                           Press(IDCANCEL)},
                          &quality);
  EXPECT_FALSE(result);
}

TEST_F(SaveAs, BmpHidesTheQualityControlsAndJpegShowsThem) {
  DWORD quality = 95;
  const BOOL result = Run(Device(folder) + u"\\Screen001.jpg",
                          {[](HWND dialog) {
                             EXPECT_EQ(Send(dialog, IDC_FILE_TYPE, CB_GETCURSEL), 0);
                             EXPECT_TRUE(QualityShown(dialog));
                             ChooseType(dialog, 1);
                             EXPECT_FALSE(QualityShown(dialog));
                             EXPECT_EQ(Text(dialog, IDC_FILE_NAME), u"Screen001.bmp");  // name follows the type
                             ChooseType(dialog, 0);
                             EXPECT_TRUE(QualityShown(dialog));
                             // BMP is chosen again before the bare name is typed, so the path
                             // checked below ends in .bmp although the proposal was a .jpg.
                             ChooseType(dialog, 1);
                             SetDlgItemTextW(dialog, IDC_FILE_NAME, u"shot");
                           },
                           Press(IDOK)},
                          &quality);
  EXPECT_TRUE(result);
  EXPECT_EQ(std::u16string(path), Device(folder) + u"\\shot.bmp");
}

TEST_F(SaveAs, NameWithoutExtensionGetsTheChosenTypes) {
  // Both rounds propose a .bmp, so in round 0 the .jpg can only come from the type chosen in the
  // list. The name is typed after the choice, which leaves the extension to be added on OK.
  for (int type : {0, 1}) {
    DWORD quality = 95;
    ASSERT_TRUE(Run(Device(folder) + u"\\Screen001.bmp",
                    {[type](HWND dialog) {
                       ChooseType(dialog, type);
                       SetDlgItemTextW(dialog, IDC_FILE_NAME, u"pic");
                     },
                     Press(IDOK)},
                    &quality));
    EXPECT_EQ(std::u16string(path), Device(folder) + (type == 0 ? u"\\pic.jpg" : u"\\pic.bmp"));
  }
}

TEST_F(SaveAs, SliderBoxAndSpinStayInStep) {
  DWORD quality = 95;
  // Compares three views of one value: the slider's position, the text of the box and the dialog
  // object's own quality. Current() is used only from steps, while the dialog is running.
  auto expect_quality = [](HWND dialog, int value) {
    EXPECT_EQ(Send(dialog, IDC_QUALITY_SLIDER, TBM_GETPOS), value);
    EXPECT_EQ(Text(dialog, IDC_QUALITY_VALUE), z::WideFromUtf8(std::to_string(value)));
    EXPECT_EQ(SaveAsDialog::Current()->Quality(), static_cast<DWORD>(value));
  };
  const BOOL result = Run(Device(folder) + u"\\Screen001.jpg",
                          {[&](HWND dialog) {
                             expect_quality(dialog, 95);
                             EXPECT_EQ(Send(dialog, IDC_QUALITY_SLIDER, TBM_GETRANGEMIN), 1);
                             EXPECT_EQ(Send(dialog, IDC_QUALITY_SLIDER, TBM_GETRANGEMAX), 100);
                             Spin(dialog, false);
                             expect_quality(dialog, 94);
                             // Home and End jump to the ends of the range, 1 and 100, so the spin
                             // clicks that follow test the limits.
                             SliderKey(dialog, VK_HOME);
                             expect_quality(dialog, 1);
                             Spin(dialog, false);  // the spin buttons stop where the slider does
                             expect_quality(dialog, 1);
                             Spin(dialog, true);
                             expect_quality(dialog, 2);
                             SliderKey(dialog, VK_END);
                             expect_quality(dialog, 100);
                             Spin(dialog, true);  // already at the top
                             expect_quality(dialog, 100);
                             // Two clicks down from 100 give 98, the value that has to reach the
                             // caller's variable after OK.
                             Spin(dialog, false);
                             Spin(dialog, false);
                             expect_quality(dialog, 98);
                           },
                           Press(IDOK)},
                          &quality);
  EXPECT_TRUE(result);
  EXPECT_EQ(quality, 98u);
}

// The slider goes to 1 before the cancel, so an unchanged 95 shows that the caller's variable is
// not written while the dialog is open.
TEST_F(SaveAs, CancelKeepsTheQuality) {
  DWORD quality = 95;
  EXPECT_FALSE(Run(Device(folder) + u"\\Screen001.jpg",
                   {[](HWND dialog) { SliderKey(dialog, VK_HOME); }, Press(IDCANCEL)}, &quality));
  EXPECT_EQ(quality, 95u);
}

TEST_F(SaveAs, RootProposalKeepsTheBackslashAsFolder) {
  DWORD quality = 95;
  EXPECT_FALSE(Run(u"\\Screen001.bmp",
                   {[](HWND dialog) {
                      // Cutting the proposal at its last backslash would leave an empty folder;
                      // for the root the backslash itself has to stay.
                      EXPECT_EQ(Text(dialog, IDC_FOLDER_BAR), u"\\");
                      EXPECT_EQ(Text(dialog, IDC_FILE_NAME), u"Screen001.bmp");
                      EXPECT_EQ(Send(dialog, IDC_FILE_TYPE, CB_GETCURSEL), 1);
                    },
                    Press(IDCANCEL)},
                   &quality));
}

TEST_F(SaveAs, ExistingFileIsReplacedOnlyAfterAYes) {
  z::test::WriteFile(folder + "/Screen001.bmp", "old");
  DWORD quality = 95;
  const BOOL result = Run(Device(folder) + u"\\Screen001.bmp",
                          {Press(IDOK),
                           [](HWND box) {
                             // The question about the existing file, over the dialog.
                             WCHAR caption[64];
                             GetWindowTextW(box, caption, 64);
                             EXPECT_EQ(std::u16string(caption), u"Zerko Screen Capture");
                             // Box and dialog have the same caption; the absence of the file name
                             // field is what tells them apart.
                             EXPECT_EQ(GetDlgItem(box, IDC_FILE_NAME), nullptr);
                             SendMessageW(box, WM_COMMAND, IDNO, 0);
                           },
                           [](HWND dialog) {
                             EXPECT_NE(GetDlgItem(dialog, IDC_FILE_NAME), nullptr);  // still asking
                             SendMessageW(dialog, WM_COMMAND, IDOK, 0);
                           },
                           [](HWND box) { SendMessageW(box, WM_COMMAND, IDYES, 0); }},
                          &quality);
  EXPECT_TRUE(result);
  EXPECT_EQ(std::u16string(path), Device(folder) + u"\\Screen001.bmp");
}

TEST_F(SaveAs, ANameThatIsAFolderOpensIt) {
  std::filesystem::create_directories(folder + "/sub");
  DWORD quality = 95;
  EXPECT_FALSE(Run(Device(folder) + u"\\Screen001.bmp",
                   {[](HWND dialog) {
                      SetDlgItemTextW(dialog, IDC_FILE_NAME, u"sub");
                      // OK on a folder's name must not end the dialog: the next step still finds
                      // it open, now showing the sub folder, and has to cancel it.
                      SendMessageW(dialog, WM_COMMAND, IDOK, 0);
                    },
                    [&](HWND dialog) {
                      EXPECT_EQ(Text(dialog, IDC_FOLDER_BAR), Device(folder) + u"\\sub");
                      SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
                    }},
                   &quality));
}

}  // namespace

namespace {

std::u16string ListText(HWND list, int index) {
  // LB_GETTEXT takes no buffer size, so the buffer has to be large enough for the longest entry;
  // zeroed, it gives an empty string for an index that does not exist.
  WCHAR text[MAX_PATH] = {};
  SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
  return text;
}

TEST_F(SaveAs, FolderBarOpensAChooserOfSubFoldersAndLocations) {
  // Created in reverse order, so that finding a-sub before b-sub below shows that the list is
  // sorted.
  std::filesystem::create_directories(folder + "/b-sub");
  std::filesystem::create_directories(folder + "/a-sub");
  DWORD quality = 95;
  const BOOL result = Run(Device(folder) + u"\\Screen001.bmp",
                          {[&](HWND dialog) {
                             // A tap on the bar runs the chooser (the next step) and comes back.
                             SendMessageW(GetDlgItem(dialog, IDC_FOLDER_BAR), WM_LBUTTONUP, 0, 0);
                             EXPECT_EQ(Text(dialog, IDC_FOLDER_BAR), Device(folder) + u"\\b-sub");
                           },
                           [](HWND chooser) {
                             HWND list = GetDlgItem(chooser, 101);
                             ASSERT_NE(list, nullptr);
                             EXPECT_EQ(ListText(list, 0), u"..");
                             EXPECT_EQ(ListText(list, 1), u"a-sub");
                             EXPECT_EQ(ListText(list, 2), u"b-sub");
                             EXPECT_EQ(ListText(list, 3), u"[My Documents]");
                             EXPECT_EQ(ListText(list, 4), u"[My Device]");
                             // Index 2 is b-sub, the folder the first step expects in the bar once
                             // the chooser has closed.
                             SendMessageW(list, LB_SETCURSEL, 2, 0);
                             SendMessageW(chooser, WM_COMMAND, IDOK, 0);
                           },
                           [](HWND dialog) {
                             // The location list takes the dialog to a storage location.
                             HWND locations = GetDlgItem(dialog, IDC_LOCATION);
                             // A start index of -1 searches the whole list from its first entry.
                             // The position is looked up because the number of locations is not
                             // fixed.
                             const LRESULT device = SendMessageW(locations, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                                 reinterpret_cast<LPARAM>(u"My Device"));
                             ASSERT_GE(device, 0);
                             SendMessageW(locations, CB_SETCURSEL, static_cast<WPARAM>(device), 0);
                             // As with the type list, setting the selection sends no notification,
                             // so the dialog is told here.
                             SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_LOCATION, CBN_SELCHANGE),
                                          reinterpret_cast<LPARAM>(locations));
                             EXPECT_EQ(Text(dialog, IDC_FOLDER_BAR), u"\\");
                             SetDlgItemTextW(dialog, IDC_FILE_NAME, u"x.bmp");
                           },
                           Press(IDOK)},
                          &quality);
  EXPECT_TRUE(result);
  // Joining the root and the name must not double the backslash.
  EXPECT_EQ(std::u16string(path), u"\\x.bmp");
}

}  // namespace
