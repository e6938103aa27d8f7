// Combo boxes and list boxes in the headless window manager.
#include <algorithm>

#include "tests/platform/user/controls/control_fixture.h"

namespace {

using ComboTest = z::test::ControlTest;

// A negative result, such as CB_ERR for a bad index, becomes a marker string; otherwise the result
// is the length without the null.
std::u16string ItemText(HWND combo, int index) {
  WCHAR text[128] = {};
  const LRESULT n = SendMessageW(combo, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text));
  return n < 0 ? u"<error>" : std::u16string(text, static_cast<size_t>(n));
}

// Returns the index the item ended up at, which in a sorted list depends on its text.
LRESULT Add(HWND combo, LPCWSTR text) { return SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)); }

// The open drop-down list of a combo box.
HWND OpenList(HWND combo) {
  // Takes the window under the middle of the drop-down rectangle, in screen coordinates. The list
  // must be open, or the point hits whatever else lies there.
  RECT r{};
  SendMessageW(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&r));
  return WindowFromPoint(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
}

TEST_F(ComboTest, SortedListsKeepTheirItemsInOrder) {
  HWND combo = Create(WC_COMBOBOXW, CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL, {42, 63, 159, 148}, 224);
  // Each item sorts before the ones already there, so each lands at 0. The order ignores case: by
  // character code "main memory" would come after "Storage Card".
  EXPECT_EQ(Add(combo, u"Storage Card"), 0);
  EXPECT_EQ(Add(combo, u"main memory"), 0);
  EXPECT_EQ(Add(combo, u"Backup"), 0);
  EXPECT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 3);
  EXPECT_EQ(ItemText(combo, 0), u"Backup");
  EXPECT_EQ(ItemText(combo, 1), u"main memory");
  EXPECT_EQ(ItemText(combo, 2), u"Storage Card");
  EXPECT_EQ(SendMessageW(combo, CB_GETLBTEXTLEN, 2, 0), 12);
  // Index 3 is one past the last item.
  EXPECT_EQ(SendMessageW(combo, CB_GETLBTEXT, 3, 0), CB_ERR);
  // A start of -1 searches from the first item. The exact search ignores case but needs the whole
  // text, while CB_FINDSTRING accepts a beginning.
  EXPECT_EQ(SendMessageW(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"MAIN MEMORY")), 1);
  EXPECT_EQ(SendMessageW(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"main")), CB_ERR);
  EXPECT_EQ(SendMessageW(combo, CB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"main")), 1);
  // CB_INSERTSTRING puts the item where it is told even in a sorted list.
  EXPECT_EQ(SendMessageW(combo, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(u"Zip")), 0);
  EXPECT_EQ(ItemText(combo, 0), u"Zip");
}

TEST_F(ComboTest, SelectionFollowsInsertionsAndDeletions) {
  HWND combo = Create(WC_COMBOBOXW, CBS_DROPDOWNLIST, {10, 10, 150, 100}, 223);
  for (LPCWSTR s : {u"JPEG Image Format", u"BMP Image Format", u"PNG Image Format"}) Add(combo, s);
  // Adding items selects none of them.
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), CB_ERR);
  EXPECT_EQ(SendMessageW(combo, CB_SETCURSEL, 1, 0), 1);
  EXPECT_EQ(Text(combo), u"BMP Image Format");
  EXPECT_TRUE(Received(WM_COMMAND).empty());  // set by the program: no notification
  // Inserting before the selected item moves the selection from 1 to 2, so it stays on the same
  // text.
  SendMessageW(combo, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(u"GIF"));
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 2);
  // Returns the number of items left, and the selection moves back with its item.
  EXPECT_EQ(SendMessageW(combo, CB_DELETESTRING, 0, 0), 3);
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 1);
  // Deleting the selected item leaves nothing selected instead of passing the selection to a
  // neighbour.
  EXPECT_EQ(SendMessageW(combo, CB_DELETESTRING, 1, 0), 2);
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), CB_ERR);
  EXPECT_EQ(SendMessageW(combo, CB_SETCURSEL, 5, 0), CB_ERR);
  // The list is now JPEG, PNG, and the lower-case beginning is enough to match the second.
  EXPECT_EQ(SendMessageW(combo, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"png")), 1);
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(SendMessageW(combo, CB_SETITEMDATA, 1, 0x1234), CB_OKAY);
  EXPECT_EQ(SendMessageW(combo, CB_GETITEMDATA, 1, 0), 0x1234);
  EXPECT_EQ(SendMessageW(combo, CB_RESETCONTENT, 0, 0), CB_OKAY);
  EXPECT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 0);
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), CB_ERR);
}

TEST_F(ComboTest, ArrowKeysChangeTheSelectionAndNotify) {
  HWND combo = Create(WC_COMBOBOXW, CBS_DROPDOWNLIST, {10, 10, 150, 100}, 223);
  for (LPCWSTR s : {u"JPEG", u"BMP", u"PNG"}) Add(combo, s);
  SendMessageW(combo, CB_SETCURSEL, 0, 0);
  SetFocus(combo);
  Key(combo, VK_DOWN);
  Key(combo, VK_DOWN);
  Key(combo, VK_DOWN);  // already the last: nothing
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 2);
  Key(combo, VK_UP);
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 1);
  // Three selection changes: two for Down and one for Up. The Down at the end of the list and the
  // earlier CB_SETCURSEL add none.
  EXPECT_EQ(Codes(WM_COMMAND), (std::vector<int>{CBN_SETFOCUS, CBN_SELCHANGE, CBN_SELCHANGE, CBN_SELCHANGE}));
  EXPECT_EQ(Received(WM_COMMAND)[0].from, combo);
  // Typing a letter picks the next item that begins with it.
  SendMessageW(combo, WM_CHAR, u'j', 1);
  // The search starts after the selected BMP, passes PNG and wraps round to JPEG.
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 0);
}

TEST_F(ComboTest, TheFieldIsOneLineHighAndTheRestIsForTheList) {
  HWND combo = Create(WC_COMBOBOXW, CBS_DROPDOWNLIST, {10, 10, 150, 200}, 223);
  RECT r;
  GetWindowRect(combo, &r);
  // Created 190 pixels high, but the window itself shrinks to the field; the rest of the height
  // only limits the list.
  EXPECT_LT(r.bottom - r.top, 40);
  EXPECT_GT(r.bottom - r.top, 10);
  for (LPCWSTR s : {u"a", u"b", u"c", u"d"}) Add(combo, s);
  SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
  RECT list;
  SendMessageW(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&list));
  // The list opens directly under the field and is as wide as the field.
  EXPECT_EQ(list.top, r.bottom);
  EXPECT_EQ(list.left, r.left);
  EXPECT_EQ(list.right, r.right);
  // Room for all four items.
  const LRESULT row = SendMessageW(OpenList(combo), LB_GETITEMHEIGHT, 0, 0);
  EXPECT_GE(list.bottom - list.top, 4 * row);
  SendMessageW(combo, CB_SHOWDROPDOWN, FALSE, 0);
}

TEST_F(ComboTest, PickingFromTheOpenListSelectsAndNotifies) {
  HWND combo = Create(WC_COMBOBOXW, CBS_DROPDOWNLIST, {10, 10, 150, 120}, 223);
  for (LPCWSTR s : {u"JPEG Image Format", u"BMP Image Format", u"PNG Image Format"}) Add(combo, s);
  SendMessageW(combo, CB_SETCURSEL, 0, 0);
  Click(combo, 20, 5);  // the press opens the list; its release is no pick
  EXPECT_TRUE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
  HWND list = OpenList(combo);
  ASSERT_NE(list, nullptr);
  // Without an open list the lookup could return the combo box itself, and the clicks below would
  // go to the wrong window.
  ASSERT_NE(list, combo);
  EXPECT_TRUE(IsWindowVisible(list));
  RECT item{};
  // The rectangle is in the list's client coordinates, the same ones the mouse helpers take.
  ASSERT_EQ(SendMessageW(list, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&item)), 1);
  const int x = (item.left + item.right) / 2;
  const int y = (item.top + item.bottom) / 2;
  MoveTo(list, x, y);
  Click(list, x, y);
  EXPECT_FALSE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_FALSE(IsWindowVisible(list));
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 2);
  const std::vector<int> codes = Codes(WM_COMMAND);
  // The order matters to parents: the pick is confirmed and the list closed before the selection
  // change is reported.
  const std::vector<int> expected{CBN_SETFOCUS, CBN_DROPDOWN, CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE};
  EXPECT_EQ(codes, expected);
}

TEST_F(ComboTest, AClickOutsideTheOpenListCancels) {
  HWND combo = Create(WC_COMBOBOXW, CBS_DROPDOWNLIST, {10, 10, 150, 120}, 223);
  for (LPCWSTR s : {u"one", u"two"}) Add(combo, s);
  SendMessageW(combo, CB_SETCURSEL, 1, 0);
  SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
  HWND list = OpenList(combo);
  ASSERT_NE(list, nullptr);
  // Drops the notifications recorded so far, so the comparison below sees only those of the
  // cancel.
  Forget();
  // Negative client coordinates lie above and to the left of the list. The click must close it and
  // keep the old selection.
  Click(list, -50, -50);
  EXPECT_FALSE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(Codes(WM_COMMAND), (std::vector<int>{CBN_SELENDCANCEL, CBN_CLOSEUP}));
}

TEST_F(ComboTest, KeysWorkTheOpenList) {
  HWND combo = Create(WC_COMBOBOXW, CBS_DROPDOWNLIST, {10, 10, 150, 120}, 223);
  for (LPCWSTR s : {u"one", u"two", u"three"}) Add(combo, s);
  SetFocus(combo);
  Key(combo, VK_F4);
  EXPECT_TRUE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
  // The combo box is asked about this very message. It claims Enter while the list is open, so a
  // dialog doesn't press its default button, and gives it up once the list is closed.
  MSG enter{combo, WM_KEYDOWN, VK_RETURN, 0, 0, {}};
  EXPECT_TRUE(SendMessageW(combo, WM_GETDLGCODE, VK_RETURN, reinterpret_cast<LPARAM>(&enter)) & DLGC_WANTMESSAGE);
  Key(combo, VK_DOWN);
  Key(combo, VK_RETURN);
  EXPECT_FALSE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
  // Nothing was selected before, so the first Down went to item 0 and Enter accepted it.
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 0);
  EXPECT_FALSE(SendMessageW(combo, WM_GETDLGCODE, VK_RETURN, reinterpret_cast<LPARAM>(&enter)) & DLGC_WANTMESSAGE);
}

TEST_F(ComboTest, DropDownComboBoxesEditTheirText) {
  HWND combo = Create(WC_COMBOBOXW, CBS_DROPDOWN, {10, 10, 150, 120}, 230);
  for (LPCWSTR s : {u"alpha", u"beta"}) Add(combo, s);
  // In this style the field is a real edit control, a child of the combo box, and focus given to
  // the combo box is passed on to it.
  HWND edit = GetDlgItem(combo, kComboEditId);
  ASSERT_NE(edit, nullptr);
  SetFocus(combo);
  EXPECT_EQ(GetFocus(), edit);
  Type(edit, u"gam");
  EXPECT_EQ(Text(combo), u"gam");
  SendMessageW(combo, CB_SETCURSEL, 1, 0);
  EXPECT_EQ(Text(combo), u"beta");
  const std::vector<int> codes = Codes(WM_COMMAND);
  // One focus notification and three edits are the least expected; the check also guards the
  // indexing below.
  ASSERT_GE(codes.size(), 4u);
  EXPECT_EQ(codes[0], CBN_SETFOCUS);
  EXPECT_EQ(Received(WM_COMMAND)[0].from, combo);  // the combo box, never its edit box
  // One for each typed character. Text put in the field by CB_SETCURSEL is not reported as an
  // edit.
  EXPECT_EQ(std::count(codes.begin(), codes.end(), CBN_EDITCHANGE), 3);
  // Down in the edit box works the list.
  Key(edit, VK_UP);
  // Up moved the selection from 1 to 0 and the field took over that item's text.
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(Text(combo), u"alpha");
  // Only here to take the focus away from the combo box.
  HWND elsewhere = Create(WC_BUTTONW, BS_PUSHBUTTON, {0, 200, 50, 220}, 1, u"x");
  SetFocus(elsewhere);
  EXPECT_EQ(Codes(WM_COMMAND).back(), CBN_KILLFOCUS);
}

using ListBoxTest = z::test::ControlTest;

TEST_F(ListBoxTest, ItemsSelectionAndNotifications) {
  // LBS_NOTIFY makes the list box report selection changes and double clicks to its parent.
  HWND list = Create(WC_LISTBOXW, LBS_NOTIFY | WS_BORDER, {10, 10, 150, 100}, 300);
  for (LPCWSTR s : {u"Documents", u"Captures", u"Pictures"}) {
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  }
  EXPECT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 3);
  EXPECT_EQ(SendMessageW(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"captures")), 1);
  WCHAR text[32];
  // The lengths leave out the null: 8 for "Pictures", and 9 for "Documents" below.
  EXPECT_EQ(SendMessageW(list, LB_GETTEXT, 2, reinterpret_cast<LPARAM>(text)), 8);
  EXPECT_EQ(std::u16string(text), u"Pictures");
  EXPECT_EQ(SendMessageW(list, LB_GETTEXTLEN, 0, 0), 9);
  EXPECT_EQ(SendMessageW(list, LB_SETITEMDATA, 0, 77), LB_OKAY);
  EXPECT_EQ(SendMessageW(list, LB_GETITEMDATA, 0, 0), 77);
  EXPECT_EQ(SendMessageW(list, LB_GETITEMDATA, 9, 0), LB_ERR);
  EXPECT_EQ(SendMessageW(list, LB_SETCURSEL, 1, 0), 1);
  EXPECT_TRUE(Received(WM_COMMAND).empty());

  RECT item{};
  SendMessageW(list, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&item));
  Click(list, item.left + 5, item.top + 2);
  EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 2);
  // A double click arrives as its own message in place of a second press, so it is sent directly.
  // It must yield LBN_DBLCLK without another selection change.
  SendMessageW(list, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(item.left + 5, item.top + 2));
  SendMessageW(list, WM_LBUTTONUP, 0, MAKELPARAM(item.left + 5, item.top + 2));
  Key(list, VK_HOME);
  EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(Codes(WM_COMMAND), (std::vector<int>{LBN_SETFOCUS, LBN_SELCHANGE, LBN_DBLCLK, LBN_SELCHANGE}));

  EXPECT_EQ(SendMessageW(list, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(u"First")), 0);
  // As in the combo box, the selection moves with its item, and it is cleared when that item is
  // deleted.
  EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(SendMessageW(list, LB_DELETESTRING, 1, 0), 3);
  EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), LB_ERR);
  EXPECT_EQ(SendMessageW(list, LB_DELETESTRING, 7, 0), LB_ERR);
  EXPECT_EQ(SendMessageW(list, LB_RESETCONTENT, 0, 0), LB_OKAY);
  EXPECT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 0);
}

TEST_F(ListBoxTest, LongListsScroll) {
  HWND list = Create(WC_LISTBOXW, WS_BORDER | WS_VSCROLL, {10, 10, 150, 80}, 300);
  for (int i = 0; i < 40; ++i) {
    // The letters start again after Z, so item 26 is "Item A" once more and duplicates have to be
    // accepted.
    const std::u16string s = u"Item " + std::u16string(1, static_cast<char16_t>(u'A' + i % 26));
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.c_str()));
  }
  EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), 0);
  SendMessageW(list, LB_SETCURSEL, 30, 0);
  // Selecting item 30 scrolls it into view; a top above 20 means that fewer than ten rows come
  // before it.
  EXPECT_GT(SendMessageW(list, LB_GETTOPINDEX, 0, 0), 20);
  SendMessageW(list, WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
  // Read before LB_SETTOPINDEX resets it, and checked at the end: one wheel notch upwards must not
  // jump to the start of the list.
  const LRESULT top = SendMessageW(list, LB_GETTOPINDEX, 0, 0);
  SendMessageW(list, LB_SETTOPINDEX, 0, 0);
  EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), 0);
  EXPECT_GT(top, 0);
  UpdateWindow(list);
}

}  // namespace
