// Dialog: creation from a template, the routing of its dialog procedure, the
// shared title font, separator layout and the focus rules of the input panel.
#include <gtest/gtest.h>

#include "platform/gdi/gdi.h"
#include "platform/kernel/kernel.h"
#include "platform/desktop/shell_dialog.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"
#include "tests/ui/recorder.h"
#include "tests/ui/test_dialogs.h"
#include "ui/app_instance.h"
#include "ui/dialog.h"

namespace {
using z::test::Log;
using z::test::kFullDialog;
using z::test::kPlainDialog;

// Logs its operations like any Recording and also counts layout passes, so a test can tell whether
// a size message led to a layout.
class LayoutDialog : public z::test::Recording<Dialog> {
 public:
  LayoutDialog(Log* log, UINT id) : Recording(log, id, nullptr, nullptr), log_(log) {}
  // Lives on the stack: a modeless Dialog would delete itself here.
  void OnFinalMessage() override { log_->push_back("OnFinalMessage"); }
  // Counts the call itself, whether it came from a message or straight from a test, then lets the
  // base class do the layout.
  void OnClientSizeChanged() override {
    ++layouts;
    Dialog::OnClientSizeChanged();
  }
  int layouts = 0;

 private:
  Log* log_;
};

// A modeless dialog on the heap, which deletes itself after its window.
class HeapDialog : public Dialog {
 public:
  HeapDialog(bool* deleted) : Dialog(kPlainDialog, nullptr, nullptr), deleted_(deleted) {}
  ~HeapDialog() override { *deleted_ = true; }

 private:
  bool* deleted_;
};

// Ends itself: the OK command is queued during initialisation, so DoModal returns without a user.
class ModalDialog : public Dialog {
 public:
  ModalDialog() : Dialog(kPlainDialog, nullptr, nullptr) {}
  BOOL OnInitDialog() override {
    // Posted, not sent, so the command waits in the queue until initialisation is over and the
    // modal loop fetches it.
    PostMessageW(window_, WM_COMMAND, IDOK, 0);
    return Dialog::OnInitDialog();
  }
};

class DialogTest : public testing::Test {
 protected:
  // Runs once before the first test of the suite. The layout suite makes the same calls in the
  // same process, which RegisterTestDialogs allows for by doing its work a single time.
  static void SetUpTestSuite() {
    SetAppInstance(GetModuleHandleW(nullptr));
    z::test::RegisterTestDialogs();
  }
  static void Pump() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  }
  Log log;
};

TEST_F(DialogTest, InitialisationThenInputPanelState) {
  LayoutDialog dialog(&log, kPlainDialog);
  ASSERT_TRUE(dialog.Create());
  // Stops the test here if entries are missing, since the lines below index the log. Entry 224 is
  // SPI_SETSIPINFO, the setting change that leads on to OnSipChange.
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ(log[0], "OnInitDialog");
  EXPECT_EQ(log[1], "OnSettingChange:224");
  EXPECT_EQ(log[2], "OnSipChange");
  EXPECT_TRUE(dialog.IsModeless());
  DestroyWindow(dialog.Window());
}

TEST_F(DialogTest, MissingTemplateCreatesNothing) {
  // RegisterTestDialogs adds templates 100 and 101 and none with this id, so creation has nothing
  // to build from.
  Dialog dialog(4242, nullptr, nullptr);
  EXPECT_FALSE(dialog.Create());
  EXPECT_EQ(dialog.Window(), nullptr);
}

TEST_F(DialogTest, CloseEndsAModelessDialogWhichDeletesItself) {
  bool deleted = false;
  auto* dialog = new HeapDialog(&deleted);
  ASSERT_TRUE(dialog->Create());
  // Copied out first: closing the window deletes the object, and dialog must not be touched after
  // the WM_CLOSE.
  HWND window = dialog->Window();
  SendMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_TRUE(deleted);
}

TEST_F(DialogTest, ModalDialogReturnsTheEndingCommand) {
  ModalDialog dialog;
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_FALSE(dialog.IsModeless());
}

TEST_F(DialogTest, HelpMessageBecomesTheHelpCommand) {
  LayoutDialog dialog(&log, kPlainDialog);
  ASSERT_TRUE(dialog.Create());
  // Drops the entries made during creation, so the whole log can be compared with the single
  // expected command.
  log.clear();
  SendMessageW(dialog.Window(), WM_HELP, 0, 0);
  EXPECT_EQ(log, (Log{"OnCommand:" + std::to_string(IDM_HELP_COMMAND)}));
  DestroyWindow(dialog.Window());
}

TEST_F(DialogTest, ReservedMessageFourIsHandledWithResultZero) {
  LayoutDialog dialog(&log, kPlainDialog);
  ASSERT_TRUE(dialog.Create());
  // Seeds the result with a value other than 0, so the zero read back below must have been stored
  // while message 4 was handled.
  SetWindowLongW(dialog.Window(), DWL_MSGRESULT, 5);
  // A handled dialog message answers with the dialog result.
  EXPECT_EQ(SendMessageW(dialog.Window(), 4, 0, 0), 0);
  EXPECT_EQ(GetWindowLongW(dialog.Window(), DWL_MSGRESULT), 0);
  DestroyWindow(dialog.Window());
}

TEST_F(DialogTest, MinimisingNeverLaysOut) {
  LayoutDialog dialog(&log, kFullDialog);
  ASSERT_TRUE(dialog.Create());
  const int before = dialog.layouts;
  // The count has to stay put because of SIZE_MINIMIZED.
  SendMessageW(dialog.Window(), WM_SIZE, SIZE_MINIMIZED, MAKELPARAM(1, 1));
  EXPECT_EQ(dialog.layouts, before);
  // Resizing the window and the explicit WM_SIZE that follows must add up to one layout, however
  // many size messages the first step causes.
  SetWindowPos(dialog.Window(), nullptr, 0, 0, 300, 200, SWP_NOMOVE | SWP_NOZORDER);
  SendMessageW(dialog.Window(), WM_SIZE, SIZE_RESTORED, MAKELPARAM(300, 200));
  EXPECT_EQ(dialog.layouts, before + 1);
  // The same size again is no change.
  SendMessageW(dialog.Window(), WM_SIZE, SIZE_RESTORED, MAKELPARAM(300, 200));
  EXPECT_EQ(dialog.layouts, before + 1);
  DestroyWindow(dialog.Window());
}

TEST_F(DialogTest, SeparatorsStretchOnlyAsAContiguousRun) {
  LayoutDialog dialog(&log, kFullDialog);
  ASSERT_TRUE(dialog.Create());
  // Called directly, so the separators are laid out whether or not a size message has arrived
  // since creation.
  dialog.OnClientSizeChanged();
  const int screen = GetSystemMetrics(SM_CXSCREEN);
  RECT r{};
  // 706 begins the run and is stretched from its 20 dialog units to the full screen width, with
  // its height set to one border.
  GetWindowRect(dialog.Item(706), &r);
  EXPECT_EQ(r.right - r.left, screen);
  EXPECT_EQ(r.bottom - r.top, GetSystemMetrics(SM_CYBORDER));
  GetWindowRect(dialog.Item(708), &r);
  EXPECT_LT(r.right - r.left, screen);  // 707 is missing, so 708 stays
  DestroyWindow(dialog.Window());
}

TEST_F(DialogTest, TitleGetsTheSharedBoldFontAndColours) {
  // Both dialogs are alive at once, which is what makes a shared font observable.
  LayoutDialog first(&log, kFullDialog);
  LayoutDialog second(&log, kFullDialog);
  ASSERT_TRUE(first.Create());
  ASSERT_TRUE(second.Create());
  // WM_GETFONT returns the handle the control was given. Equal handles prove one shared font
  // object, where equal descriptions would only prove two fonts that look alike.
  auto font = reinterpret_cast<HFONT>(SendMessageW(first.Item(700), WM_GETFONT, 0, 0));
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font, reinterpret_cast<HFONT>(SendMessageW(second.Item(700), WM_GETFONT, 0, 0)));
  LOGFONTW description{};
  ASSERT_TRUE(GetObjectW(font, sizeof description, &description));
  EXPECT_EQ(description.lfWeight, FW_BOLD);

  HDC dc = GetDC(first.Window());
  // Sends what a static control sends its parent before it paints. The answer is the background
  // brush, while the text colour is set on dc as a side effect, so GetTextColor below has to run
  // before the next control is asked about.
  auto brush = [&](HWND control) {
    return SendMessageW(first.Window(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                        reinterpret_cast<LPARAM>(control));
  };
  EXPECT_EQ(brush(first.Item(700)), reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_STATIC)));
  EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 156));
  EXPECT_EQ(brush(first.Item(706)), reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOWFRAME)));
  // Other statics are left to the platform (the dialog procedure returns 0).
  EXPECT_EQ(FrameworkWndProc(first.Window(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                             reinterpret_cast<LPARAM>(first.Item(20))),
            0);
  ReleaseDC(first.Window(), dc);

  DestroyWindow(first.Window());
  DestroyWindow(second.Window());
}

TEST_F(DialogTest, TitleFontLivesUntilTheLastDialogGoes) {
  HFONT font = nullptr;
  {
    // The inner scope ends the objects' lives before the final checks; the font handle is declared
    // outside so that it can still be queried afterwards.
    LayoutDialog first(&log, kFullDialog);
    ASSERT_TRUE(first.Create());
    font = reinterpret_cast<HFONT>(SendMessageW(first.Item(700), WM_GETFONT, 0, 0));
    {
      // Comes and goes without ever creating a window. Its destructor must leave the font alone,
      // because first is still alive.
      LayoutDialog second(&log, kPlainDialog);
    }
    LOGFONTW description{};
    EXPECT_TRUE(GetObjectW(font, sizeof description, &description));
    // The window goes while first still exists, since its destroy messages are routed to that
    // object.
    DestroyWindow(first.Window());
  }
  EXPECT_EQ(Dialog::LiveCount(), 0);
  LOGFONTW description{};
  // GetObjectW fails on a deleted handle, which shows that the font went with the last dialog.
  EXPECT_FALSE(GetObjectW(font, sizeof description, &description));
}

TEST_F(DialogTest, EditableControls) {
  LayoutDialog dialog(&log, kFullDialog);
  ASSERT_TRUE(dialog.Create());
  // Each pair differs in one style: 11 adds ES_READONLY to what 10 has, and 13 is a
  // CBS_DROPDOWNLIST where 12 is a CBS_DROPDOWN with a text field to type in.
  EXPECT_TRUE(IsEditableEdit(dialog.Item(10)));
  EXPECT_FALSE(IsEditableEdit(dialog.Item(11)));
  EXPECT_TRUE(IsEditableCombo(dialog.Item(12)));
  EXPECT_FALSE(IsEditableCombo(dialog.Item(13)));
  EXPECT_TRUE(HasClassName(dialog.Item(12), u"COMBOBOX"));
  // Once disabled, the edit box no longer matches its own class name; a null window matches none
  // either.
  EnableWindow(dialog.Item(10), FALSE);
  EXPECT_FALSE(HasClassName(dialog.Item(10), u"edit"));
  EXPECT_FALSE(HasClassName(nullptr, u"edit"));
  EXPECT_FALSE(dialog.SetUpDown(999, 0, 100, 5));
  DestroyWindow(dialog.Window());
}

TEST_F(DialogTest, CheckBoxHelpers) {
  LayoutDialog dialog(&log, kFullDialog);
  ASSERT_TRUE(dialog.Create());
  // The template has no check box, so one is added by hand. For a child window the menu argument
  // carries the control id, here 30, and the box is destroyed along with its parent.
  HWND box = CreateWindowExW(0, u"button", u"x", WS_CHILD | BS_AUTOCHECKBOX, 0, 0, 40, 10, dialog.Window(),
                             reinterpret_cast<HMENU>(30), nullptr, nullptr);
  ASSERT_NE(box, nullptr);
  dialog.SetCheck(30, 1);
  EXPECT_TRUE(dialog.IsChecked(30));
  // 7 is not a check state, and the box that was checked a moment ago must read as unchecked: not
  // every non-zero value means checked.
  dialog.SetCheck(30, 7);
  EXPECT_FALSE(dialog.IsChecked(30));
  DestroyWindow(dialog.Window());
}

}  // namespace

namespace {

// Runs two settings through one table: without a Done button the dialog must carry
// WS_NONAVDONEBUTTON, and with one it must not.
TEST_F(DialogTest, ShellDialogFlagsAndTheNoDoneButtonStyle) {
  struct Case {
    bool done, full_screen;
    DWORD flags;
    bool no_done_style;
  } cases[] = {
      {false, false, SHIDIF_FULLSCREENNOMENUBAR, true},
      {true, true, SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_DONEBUTTON, false},
  };
  for (const Case& c : cases) {
    // A new dialog for each case, so style bits set by one case cannot show up in the next.
    LayoutDialog dialog(&log, kPlainDialog);
    ASSERT_TRUE(dialog.Create());
    dialog.InitShellDialog(c.done, c.full_screen);
    EXPECT_EQ(z::ShellDialogFlags(dialog.Window()), c.flags);
    EXPECT_EQ((GetWindowLongW(dialog.Window(), GWL_STYLE) & WS_NONAVDONEBUTTON) != 0, c.no_done_style);
    DestroyWindow(dialog.Window());
  }
}

}  // namespace
