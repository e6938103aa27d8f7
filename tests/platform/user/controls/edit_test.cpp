// The edit box in the headless window manager.
#include "tests/platform/user/controls/control_fixture.h"

namespace {

using EditTest = z::test::ControlTest;

TEST_F(EditTest, TypingFillsTheBoxAndReportsEveryChange) {
  HWND edit = Create(WC_EDITW, WS_BORDER | ES_AUTOHSCROLL, {10, 10, 160, 34}, 221);
  Type(edit, u"Screen01");
  EXPECT_EQ(Text(edit), u"Screen01");
  // Backspace arrives as a character message and leaves "Screen0", to which the 2 is added. Eight
  // characters, one Backspace and one more character make ten edits, and so twenty notifications.
  SendMessageW(edit, WM_CHAR, VK_BACK, 1);
  Type(edit, u"2");
  EXPECT_EQ(Text(edit), u"Screen02");
  EXPECT_EQ(GetWindowTextLengthW(edit), 8);
  std::vector<int> codes = Codes(WM_COMMAND);
  // Each of the ten edits: EN_UPDATE then EN_CHANGE.
  ASSERT_EQ(codes.size(), 20u);
  for (size_t i = 0; i < codes.size(); i += 2) {
    EXPECT_EQ(codes[i], EN_UPDATE);
    EXPECT_EQ(codes[i + 1], EN_CHANGE);
  }
  EXPECT_EQ(Received(WM_COMMAND).back().from, edit);
  EXPECT_TRUE(SendMessageW(edit, EM_GETMODIFY, 0, 0));
}

TEST_F(EditTest, DigitsOnlyBoxesRefuseOtherCharacters) {
  HWND edit = Create(WC_EDITW, WS_BORDER | ES_NUMBER, {10, 10, 80, 34}, 21366);
  // The x and the minus are dropped one by one while the digits around them still go in, leaving
  // "95".
  Type(edit, u"9x5-");
  EXPECT_EQ(Text(edit), u"95");
  // Only typing is filtered.
  SetWindowTextW(edit, u"abc");
  EXPECT_EQ(Text(edit), u"abc");
}

// Refused typing must leave no trace, so neither text nor notifications may appear. SetDlgItemInt
// sets the text as a program would, which the read-only style does not prevent.
TEST_F(EditTest, ReadOnlyBoxesTakeNoTypingButTakeText) {
  HWND edit = Create(WC_EDITW, WS_BORDER | ES_NUMBER | ES_READONLY, {10, 10, 80, 34}, 21366);
  Type(edit, u"12");
  SendMessageW(edit, WM_CHAR, VK_BACK, 1);
  EXPECT_EQ(Text(edit), u"");
  EXPECT_TRUE(Codes(WM_COMMAND).empty());
  SetDlgItemInt(parent_, 21366, 95, FALSE);
  EXPECT_EQ(Text(edit), u"95");
  EXPECT_EQ(GetDlgItemInt(parent_, 21366, nullptr, FALSE), 95u);
  // WM_SETTEXT reports the change too.
  EXPECT_EQ(Codes(WM_COMMAND), (std::vector<int>{EN_UPDATE, EN_CHANGE}));
  // The message has to change the window's style bit too, since callers read the state from
  // GWL_STYLE.
  SendMessageW(edit, EM_SETREADONLY, FALSE, 0);
  EXPECT_FALSE(GetWindowLongW(edit, GWL_STYLE) & ES_READONLY);
  Type(edit, u"7");  // new text puts the caret at its start
  EXPECT_EQ(Text(edit), u"795");
}

TEST_F(EditTest, SelectionMessagesAndReplacement) {
  HWND edit = Create(WC_EDITW, WS_BORDER | ES_AUTOHSCROLL, {10, 10, 160, 34}, 1, u"Screen001.png");
  EXPECT_EQ(Text(edit), u"Screen001.png");
  SendMessageW(edit, EM_SETSEL, 6, 9);
  DWORD start = 0, end = 0;
  // EM_GETSEL answers twice: through the two pointers, and packed with the start in the low word
  // and the end in the high word. Later calls pass null pointers and use only the packed value.
  EXPECT_EQ(SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end)),
            MAKELONG(6, 9));
  EXPECT_EQ(start, 6u);
  EXPECT_EQ(end, 9u);
  SendMessageW(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(u"042"));
  EXPECT_EQ(Text(edit), u"Screen042.png");
  // An end of -1 stands for the end of the text, which is 13 characters long here.
  SendMessageW(edit, EM_SETSEL, 0, -1);
  EXPECT_EQ(SendMessageW(edit, EM_GETSEL, 0, 0), MAKELONG(0, 13));
  Type(edit, u"x");
  EXPECT_EQ(Text(edit), u"x");
  // A start of -1 drops the selection and leaves the caret where it was, after the single "x", so
  // both ends are 1.
  SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(-1), 0);
  EXPECT_EQ(SendMessageW(edit, EM_GETSEL, 0, 0), MAKELONG(1, 1));
}

TEST_F(EditTest, CaretKeysMoveAndExtendNothingElse) {
  HWND edit = Create(WC_EDITW, WS_BORDER | ES_AUTOHSCROLL, {10, 10, 160, 34}, 1, u"abcdef");
  SetFocus(edit);
  // End puts the caret at 6 and two Lefts bring it to 4, so Delete takes the "e". Home and Delete
  // then take the "a". Right moves to 1, and Backspace takes the "b" before it.
  Key(edit, VK_END);
  Key(edit, VK_LEFT);
  Key(edit, VK_LEFT);
  Key(edit, VK_DELETE);
  EXPECT_EQ(Text(edit), u"abcdf");
  Key(edit, VK_HOME);
  Key(edit, VK_DELETE);
  EXPECT_EQ(Text(edit), u"bcdf");
  Key(edit, VK_RIGHT);
  SendMessageW(edit, WM_CHAR, VK_BACK, 1);
  EXPECT_EQ(Text(edit), u"cdf");
  // These flags make a dialog leave the arrow keys and characters to the box instead of using them
  // for navigation.
  EXPECT_EQ(SendMessageW(edit, WM_GETDLGCODE, 0, 0), DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS);
}

// The first three characters fit and the fourth is refused. The last notification must then be
// EN_MAXTEXT, with no change reported after it.
TEST_F(EditTest, TheLimitStopsTypingAndSaysSo) {
  HWND edit = Create(WC_EDITW, WS_BORDER | ES_AUTOHSCROLL, {10, 10, 160, 34}, 1);
  SendMessageW(edit, EM_LIMITTEXT, 3, 0);
  EXPECT_EQ(SendMessageW(edit, EM_GETLIMITTEXT, 0, 0), 3);
  Forget();
  Type(edit, u"abcd");
  EXPECT_EQ(Text(edit), u"abc");
  EXPECT_EQ(Codes(WM_COMMAND).back(), EN_MAXTEXT);
}

TEST_F(EditTest, WithoutHorizontalScrollingTheTextMustFitTheBox) {
  // The box is only 40 pixels wide, so some of the twenty wide letters fit but not all. The second
  // box has the same width and differs in ES_AUTOHSCROLL, which lets it take all twenty.
  HWND edit = Create(WC_EDITW, WS_BORDER, {10, 10, 50, 34}, 1);
  Type(edit, u"WWWWWWWWWWWWWWWWWWWW");
  const std::u16string kept = Text(edit);
  EXPECT_FALSE(kept.empty());
  EXPECT_LT(kept.size(), 20u);
  HWND scrolling = Create(WC_EDITW, WS_BORDER | ES_AUTOHSCROLL, {10, 40, 50, 64}, 2);
  Type(scrolling, u"WWWWWWWWWWWWWWWWWWWW");
  EXPECT_EQ(Text(scrolling).size(), 20u);
}

// No edit box had the focus at first, so the first SetFocus reports once. The second reports
// twice, and the loser is told before the winner.
TEST_F(EditTest, FocusIsReportedWithTheBoxInTheSecondArgument) {
  HWND edit = Create(WC_EDITW, WS_BORDER, {10, 10, 160, 34}, 221);
  HWND other = Create(WC_EDITW, WS_BORDER, {10, 40, 160, 64}, 222);
  SetFocus(edit);
  SetFocus(other);
  const auto sent = Received(WM_COMMAND);
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0].code, EN_SETFOCUS);
  EXPECT_EQ(sent[0].from, edit);
  EXPECT_EQ(sent[1].code, EN_KILLFOCUS);
  EXPECT_EQ(sent[1].from, edit);
  EXPECT_EQ(sent[2].code, EN_SETFOCUS);
  EXPECT_EQ(sent[2].from, other);
}

TEST_F(EditTest, ClickingPlacesTheCaret) {
  HWND edit = Create(WC_EDITW, WS_BORDER | ES_AUTOHSCROLL, {10, 10, 200, 34}, 1, u"abcdef");
  // The box is 190 pixels wide, so x = 1 lies before the first letter and x = 189 beyond the last.
  // The caret lands at 0 and at 6, the nearest ends of the text.
  Click(edit, 1, 10);
  EXPECT_EQ(GetFocus(), edit);
  EXPECT_EQ(SendMessageW(edit, EM_GETSEL, 0, 0), MAKELONG(0, 0));
  Click(edit, 189, 10);
  EXPECT_EQ(SendMessageW(edit, EM_GETSEL, 0, 0), MAKELONG(6, 6));
  // Dragging selects.
  Press(edit, 1, 10);
  MoveTo(edit, 189, 10);
  Release(edit, 189, 10);
  EXPECT_EQ(SendMessageW(edit, EM_GETSEL, 0, 0), MAKELONG(0, 6));
}

}  // namespace
