// The dialog with every control, built from its template in the headless
// window manager: the save dialog's quality controls keep in step.
#include <gtest/gtest.h>

#include "platform/display/driver.h"
#include "platform/kernel/kernel.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"
#include "tests/platform/user/controls/sample_dialog.h"
#include "tests/platform/user/controls/screen_picture.h"

namespace {

// Every test builds its own dialog in SetUp and destroys it in TearDown, so no position, text or
// focus carries over. When creation fails, the fatal assertion skips the test body.
class SampleDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    dialog_ = z::test::CreateSampleDialog();
    ASSERT_NE(dialog_, nullptr);
  }
  void TearDown() override { DestroyWindow(dialog_); }
  HWND Item(int id) const { return GetDlgItem(dialog_, id); }
  // The returned length leaves out the terminating null, so the string is built from exactly that
  // many units. The buffer holds at most 127 units of text, and longer text would come back cut.
  std::u16string Text(int id) const {
    WCHAR buffer[128];
    const UINT n = GetDlgItemTextW(dialog_, id, buffer, 128);
    return std::u16string(buffer, n);
  }

  HWND dialog_ = nullptr;
};

TEST_F(SampleDialog, EveryItemIsACreatedControlOfItsClass) {
  struct Expect {
    int id;
    LPCWSTR className;
  } items[] = {{221, u"edit"},   {223, u"combobox"},          {224, u"combobox"},       {1, u"button"},
               {21364, u"static"}, {21365, u"msctls_trackbar32"}, {21367, u"msctls_updown32"}, {305, u"listbox"},
               {306, u"combobox"}, {300, u"button"}};
  // The null check is fatal, so GetClassNameW is asked only about a window that exists. Names are
  // compared without regard to case because class names are case-insensitive, and a control may
  // report "Edit" for u"edit".
  for (const Expect& e : items) {
    HWND item = Item(e.id);
    ASSERT_NE(item, nullptr) << e.id;
    WCHAR name[64];
    GetClassNameW(item, name, 64);
    EXPECT_EQ(lstrcmpiW(name, e.className), 0) << e.id;
  }
  EXPECT_EQ(IsDlgButtonChecked(dialog_, 301), BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(dialog_, 302), BST_INDETERMINATE);
  EXPECT_EQ(Text(21366), u"95");
  EXPECT_EQ(Text(223), u"JPEG Image Format");
  // The dialog procedure sends no UDM_SETBUDDY, so this pairing must already come out of building
  // the dialog.
  EXPECT_EQ(reinterpret_cast<HWND>(SendMessageW(Item(21367), UDM_GETBUDDY, 0, 0)), Item(21366));
  EXPECT_NE(SendMessageW(Item(309), STM_GETICON, 0, 0), 0);  // loaded from the template's resource
  // The dialog gave every control its font.
  EXPECT_NE(SendMessageW(Item(221), WM_GETFONT, 0, 0), 0);
  EXPECT_EQ(SendMessageW(Item(221), WM_GETFONT, 0, 0), SendMessageW(dialog_, WM_GETFONT, 0, 0));
}

// The template rectangle is in dialog units, so MapDialogRect turns it into pixels before widths
// are compared. The two widths together are one more than the template's because box and buttons
// share one pixel column, hence the minus one.
TEST_F(SampleDialog, TheSpinButtonsSitInsideTheBoxesOldExtent) {
  RECT box, spin;
  GetWindowRect(Item(21366), &box);
  GetWindowRect(Item(21367), &spin);
  RECT template_box{127, 76, 157, 90};
  MapDialogRect(dialog_, &template_box);
  EXPECT_EQ(box.right - box.left + spin.right - spin.left - 1, template_box.right - template_box.left);
  EXPECT_EQ(spin.top, box.top);
  EXPECT_EQ(spin.bottom, box.bottom);
}

TEST_F(SampleDialog, TheTypeListOpensWithRoomForItsItems) {
  HWND types = Item(223);
  SendMessageW(types, CB_SHOWDROPDOWN, TRUE, 0);
  RECT open{};
  SendMessageW(types, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&open));
  // The open list is a window of its own, found through the point in the middle of the dropped
  // rectangle, which is in screen coordinates. Fill puts three strings into this combo box, so the
  // list must be at least three rows high.
  HWND list = WindowFromPoint(POINT{(open.left + open.right) / 2, (open.top + open.bottom) / 2});
  ASSERT_NE(list, nullptr);
  EXPECT_GE(open.bottom - open.top, 3 * SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
  SendMessageW(types, CB_SHOWDROPDOWN, FALSE, 0);
}

// The point (2, 1) lies in the upper button, so one click takes 95 to 96. The slider gets there
// through the dialog procedure, which adds the announced step to the slider's position. Home then
// goes to the slider's minimum, 1. The spin range begins at 0, so a box showing 1 got its number
// from the slider.
TEST_F(SampleDialog, SpinAndSliderKeepTheBoxInStep) {
  HWND spin = Item(21367);
  RECT r;
  GetClientRect(spin, &r);
  SendMessageW(spin, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 1));
  SendMessageW(spin, WM_LBUTTONUP, 0, MAKELPARAM(2, 1));
  EXPECT_EQ(Text(21366), u"96");
  EXPECT_EQ(SendMessageW(Item(21365), TBM_GETPOS, 0, 0), 96);
  HWND slider = Item(21365);
  SendMessageW(slider, WM_KEYDOWN, VK_HOME, 0);
  SendMessageW(slider, WM_KEYUP, VK_HOME, 0);
  EXPECT_EQ(Text(21366), u"1");
}

TEST_F(SampleDialog, TextControlsSayWhenTheyGetTheFocus) {
  SetFocus(Item(1));
  // The record runs from the dialog's creation, so its length is noted here and the loop below
  // looks only at what came later. Focus goes to the button first, so that each following SetFocus
  // is a real change.
  const size_t before = z::test::SampleDialogEvents().size();
  SetFocus(Item(224));
  SetFocus(Item(221));
  SetFocus(Item(306));
  std::vector<int> seen;
  const auto& events = z::test::SampleDialogEvents();
  // The tail is copied, so the loop does not depend on the live record staying unchanged. The
  // filter keeps just the two focus codes, since losing the focus and other events are recorded as
  // well.
  for (auto e : std::vector<z::test::DialogEvent>(events.begin() + static_cast<std::ptrdiff_t>(before), events.end())) {
    if (e.message == WM_COMMAND && (e.code == CBN_SETFOCUS || e.code == EN_SETFOCUS)) seen.push_back(e.id);
  }
  EXPECT_EQ(seen, (std::vector<int>{224, 221, 306}));
  // With the focus in a text box the default button keeps its frame.
  EXPECT_EQ(SendMessageW(Item(1), WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
}

}  // namespace

namespace {

TEST(SampleDialogPicture, IsLeftInTheScreenshotsFolder) {
  // A fixed desktop size is set before the dialog is created, so the picture does not depend on
  // what an earlier test left.
  z::display::SetVirtualDesktop(640, 480);
  HWND dialog = z::test::CreateSampleDialog();
  ASSERT_NE(dialog, nullptr);
  HWND name = GetDlgItem(dialog, 221);
  SetFocus(name);
  // Positions 6 to 9 of "Screen001" are the digits "001", so the picture shows a selection.
  SendMessageW(name, EM_SETSEL, 6, 9);
  EXPECT_EQ(SendMessageW(GetDlgItem(dialog, 1), WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
  // No message loop runs in this test, so a waiting WM_PAINT would not be handled. UpdateWindow
  // paints at once, before the screen is copied.
  UpdateWindow(dialog);
  RECT r;
  GetWindowRect(dialog, &r);
  const std::string path = std::string(ZERKO_SCREENSHOT_DIR) + "/controls_dialog_headless.png";
  EXPECT_TRUE(z::test::SaveScreenPicture(r, path));
  DestroyWindow(dialog);
}

}  // namespace
