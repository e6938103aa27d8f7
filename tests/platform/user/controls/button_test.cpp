// Buttons and statics in the headless window manager.
#include "tests/platform/user/controls/control_fixture.h"

namespace {

using z::test::ControlTest;
using ButtonTest = ControlTest;

TEST_F(ButtonTest, AutomaticCheckBoxTogglesOnEveryClickAndReportsIt) {
  HWND box = Create(WC_BUTTONW, BS_AUTOCHECKBOX | WS_TABSTOP, {10, 10, 150, 30}, 21370, u"Save automatically");
  EXPECT_EQ(SendMessageW(box, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  Click(box, 5, 5);
  EXPECT_EQ(SendMessageW(box, BM_GETCHECK, 0, 0), BST_CHECKED);
  Click(box, 5, 5);
  EXPECT_EQ(SendMessageW(box, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  const auto clicks = Received(WM_COMMAND);
  ASSERT_EQ(clicks.size(), 2u);
  // Both notifications must carry the control's id, the click code and the button's own handle,
  // whichever state the click led to.
  for (const auto& c : clicks) {
    EXPECT_EQ(c.id, 21370);
    EXPECT_EQ(c.code, BN_CLICKED);
    EXPECT_EQ(c.from, box);
  }
  // The dialog helpers reach the same check state through the parent and the id.
  EXPECT_EQ(IsDlgButtonChecked(parent_, 21370), BST_UNCHECKED);
  CheckDlgButton(parent_, 21370, BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(parent_, 21370), BST_CHECKED);
}

TEST_F(ButtonTest, IndeterminateStateBelongsToThreeStateBoxes) {
  // Sets a state with BM_SETCHECK and gives the state that must be read back. A two-state box
  // turns any other nonzero value into checked, so 7 reads as BST_CHECKED.
  struct Case {
    DWORD style;
    WPARAM set;
    LRESULT read;
  } cases[] = {
      {BS_3STATE, BST_INDETERMINATE, BST_INDETERMINATE},
      {BS_AUTO3STATE, BST_INDETERMINATE, BST_INDETERMINATE},
      {BS_AUTOCHECKBOX, BST_INDETERMINATE, BST_CHECKED},  // two states only: shown checked
      {BS_CHECKBOX, BST_CHECKED, BST_CHECKED},
      {BS_AUTOCHECKBOX, 7, BST_CHECKED},
      {BS_PUSHBUTTON, BST_CHECKED, BST_UNCHECKED},  // push buttons have no check
  };
  int id = 100;
  for (const Case& c : cases) {
    HWND button = Create(WC_BUTTONW, c.style, {10, 10, 150, 30}, id++, u"x");
    SendMessageW(button, BM_SETCHECK, c.set, 0);
    EXPECT_EQ(SendMessageW(button, BM_GETCHECK, 0, 0), c.read) << "style " << c.style << " set " << c.set;
  }
}

TEST_F(ButtonTest, AutomaticThreeStateCyclesThroughIndeterminate) {
  HWND box = Create(WC_BUTTONW, BS_AUTO3STATE, {10, 10, 150, 30}, 5, u"Mixed");
  LRESULT seen[4];
  // The fourth click shows that the cycle wraps: checked, indeterminate, unchecked, checked.
  for (LRESULT& s : seen) {
    Click(box, 5, 5);
    s = SendMessageW(box, BM_GETCHECK, 0, 0);
  }
  EXPECT_EQ(seen[0], BST_CHECKED);
  EXPECT_EQ(seen[1], BST_INDETERMINATE);
  EXPECT_EQ(seen[2], BST_UNCHECKED);
  EXPECT_EQ(seen[3], BST_CHECKED);
}

TEST_F(ButtonTest, PushButtonsClickOnlyWhenReleasedInside) {
  HWND now = Create(WC_BUTTONW, BS_DEFPUSHBUTTON | WS_TABSTOP, {10, 10, 90, 34}, 1, u"Now");
  Press(now, 10, 10);
  EXPECT_TRUE(SendMessageW(now, BM_GETSTATE, 0, 0) & BST_PUSHED);
  // The button is 80 pixels wide (90 - 10), so x = 200 lies outside it. The pushed look must go
  // while the mouse button is still held, and the release there must not count as a click.
  MoveTo(now, 200, 10);
  EXPECT_FALSE(SendMessageW(now, BM_GETSTATE, 0, 0) & BST_PUSHED);
  Release(now, 200, 10);
  EXPECT_TRUE(Received(WM_COMMAND).empty());
  Click(now, 10, 10);
  ASSERT_EQ(Received(WM_COMMAND).size(), 1u);
  EXPECT_EQ(Received(WM_COMMAND)[0].id, 1);
  SendMessageW(now, BM_CLICK, 0, 0);
  // The counts add up over the whole test: one from the mouse, a second from BM_CLICK, a third
  // from the space key.
  EXPECT_EQ(Received(WM_COMMAND).size(), 2u);
  // Space works like a click.
  Key(now, VK_SPACE);
  EXPECT_EQ(Received(WM_COMMAND).size(), 3u);
  // A disabled button ignores BM_CLICK.
  EnableWindow(now, FALSE);
  SendMessageW(now, BM_CLICK, 0, 0);
  EXPECT_EQ(Received(WM_COMMAND).size(), 3u);
}

TEST_F(ButtonTest, DialogCodesTellTheDialogManagerWhatEachButtonIs) {
  HWND def = Create(WC_BUTTONW, BS_DEFPUSHBUTTON, {0, 0, 50, 20}, 1, u"OK");
  HWND push = Create(WC_BUTTONW, BS_PUSHBUTTON, {0, 0, 50, 20}, 2, u"Cancel");
  HWND check = Create(WC_BUTTONW, BS_AUTOCHECKBOX, {0, 0, 50, 20}, 3, u"c");
  HWND group = Create(WC_BUTTONW, BS_GROUPBOX, {0, 0, 50, 20}, 4, u"g");
  // The codes let the dialog manager find the default button and tell it from ordinary push
  // buttons; a group box answers like a static because it takes no input.
  EXPECT_EQ(SendMessageW(def, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
  EXPECT_EQ(SendMessageW(push, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON);
  EXPECT_EQ(SendMessageW(check, WM_GETDLGCODE, 0, 0), DLGC_BUTTON);
  EXPECT_EQ(SendMessageW(group, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
  // The dialog manager moves the default frame with BM_SETSTYLE.
  SendMessageW(push, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
  EXPECT_EQ(SendMessageW(push, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
  // BM_SETSTYLE replaces the button type only. If it overwrote the whole style, WS_CHILD would be
  // lost.
  EXPECT_EQ(GetWindowLongW(push, GWL_STYLE) & WS_CHILD, static_cast<LONG_PTR>(WS_CHILD));
}

TEST_F(ButtonTest, AutomaticRadioButtonsUncheckTheRestOfTheirGroup) {
  // WS_GROUP starts a group that runs in creation order up to the next control with that style, so
  // a, b and c belong together and the fourth button stands alone.
  HWND a = Create(WC_BUTTONW, BS_AUTORADIOBUTTON | WS_GROUP, {0, 0, 80, 20}, 10, u"a");
  HWND b = Create(WC_BUTTONW, BS_AUTORADIOBUTTON, {0, 20, 80, 40}, 11, u"b");
  HWND c = Create(WC_BUTTONW, BS_AUTORADIOBUTTON, {0, 40, 80, 60}, 12, u"c");
  HWND other = Create(WC_BUTTONW, BS_AUTORADIOBUTTON | WS_GROUP, {0, 60, 80, 80}, 13, u"d");
  Click(a, 2, 2);
  SendMessageW(other, BM_SETCHECK, BST_CHECKED, 0);
  // Clears a, which was checked by the first click, but must leave the other group's button
  // checked.
  Click(c, 2, 2);
  EXPECT_EQ(SendMessageW(a, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(SendMessageW(b, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(SendMessageW(c, BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(SendMessageW(other, BM_GETCHECK, 0, 0), BST_CHECKED);
}

TEST_F(ButtonTest, AParentMayDestroyTheButtonFromItsClick) {
  HWND button = Create(WC_BUTTONW, BS_PUSHBUTTON, {10, 10, 90, 34}, 7, u"Close");
  // The handler runs while the button is still sending its notification, so the button's code must
  // not use its window or state once the call returns.
  on_command_ = [](HWND parent, WPARAM, LPARAM) { DestroyWindow(GetDlgItem(parent, 7)); };
  Click(button, 10, 10);
  EXPECT_FALSE(IsWindow(button));
  // Dispatches whatever is still queued, to show that nothing left over trips on the destroyed
  // window.
  Pump();
}

TEST_F(ButtonTest, FontsAreKeptPerControl) {
  HWND button = Create(WC_BUTTONW, BS_PUSHBUTTON, {10, 10, 90, 34}, 7, u"A");
  // No font has been set yet, so the answer is null.
  EXPECT_EQ(SendMessageW(button, WM_GETFONT, 0, 0), 0);
  LOGFONTW lf{};
  // A negative height asks for a character height rather than a cell height.
  lf.lfHeight = -12;
  lf.lfWeight = FW_BOLD;
  HFONT bold = CreateFontIndirectW(&lf);
  SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(bold), TRUE);
  EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(button, WM_GETFONT, 0, 0)), bold);
  // The control doesn't own the font: the test destroys the window that uses it first, then
  // deletes the font itself.
  DestroyWindow(button);
  DeleteObject(bold);
}

using StaticTest = ControlTest;

TEST_F(StaticTest, AsksItsParentForColoursAndUsesTheBrush) {
  HWND label = Create(WC_STATICW, SS_CENTER, {10, 10, 110, 40}, 21363, u"Switch");
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  // The fixture's parent returns this brush from WM_CTLCOLORSTATIC; while it is null the default
  // handling applies.
  static_brush_ = red;
  static_text_ = RGB(0, 0, 156);
  // The label was created visible before the brush was set, so it has to be painted again.
  InvalidateRect(label, nullptr, TRUE);
  UpdateWindow(label);
  HDC dc = GetDC(label);
  // A pixel near the corner shows the background, clear of the centred text.
  EXPECT_EQ(GetPixel(dc, 1, 1), RGB(255, 0, 0));
  ReleaseDC(label, dc);
  DestroyWindow(label);
  DeleteObject(red);
}

TEST_F(StaticTest, ImagesAndIconsAreKeptAndTheOldOnesReturned) {
  HWND picture = Create(WC_STATICW, SS_BITMAP, {10, 10, 60, 60}, 1);
  HBITMAP first = CreateCompatibleBitmap(nullptr, 8, 8);
  HBITMAP second = CreateCompatibleBitmap(nullptr, 8, 8);
  // Returns the previous image, which is null the first time.
  EXPECT_EQ(SendMessageW(picture, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(first)), 0);
  EXPECT_EQ(SendMessageW(picture, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(second)),
            reinterpret_cast<LRESULT>(first));
  EXPECT_EQ(SendMessageW(picture, STM_GETIMAGE, IMAGE_BITMAP, 0), reinterpret_cast<LRESULT>(second));
  UpdateWindow(picture);
  // The layout code sends STM_SETIMAGE with no arguments just to repaint.
  EXPECT_EQ(SendMessageW(picture, STM_SETIMAGE, 0, 0), reinterpret_cast<LRESULT>(second));
  EXPECT_EQ(SendMessageW(picture, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
  // The static hands images back but leaves them to the caller, so both bitmaps are deleted here,
  // after the window that shows one of them.
  DestroyWindow(picture);
  DeleteObject(first);
  DeleteObject(second);
}

}  // namespace
