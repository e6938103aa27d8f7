// Track bars and up-down controls in the headless window manager.
#include <cstring>

#include "tests/platform/user/controls/control_fixture.h"

namespace {

using z::test::Sent;
using TrackBarTest = z::test::ControlTest;

// Asks the bar for its thumb rectangle in its own client coordinates, so the result can be passed
// to Press and MoveTo as it is. The rectangle starts as zeros, so a bar that writes nothing yields
// an empty one.
RECT Thumb(HWND bar) {
  RECT r{};
  SendMessageW(bar, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&r));
  return r;
}

RECT Channel(HWND bar) {
  RECT r{};
  SendMessageW(bar, TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&r));
  return r;
}

// The quality slider of the save dialog.
HWND QualitySlider(HWND parent) {
  // The control id 21365 travels in the menu parameter, as for any child window, and comes back in
  // notifications.
  HWND bar = CreateWindowExW(0, TRACKBAR_CLASSW, nullptr, WS_CHILD | WS_VISIBLE | TBS_AUTOTICKS, 10, 10, 170, 31,
                             parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(21365)), nullptr, nullptr);
  // The minimum goes first and the position last, so 95 is clamped against the final range of 1 to
  // 100.
  SendMessageW(bar, TBM_SETRANGEMIN, TRUE, 1);
  SendMessageW(bar, TBM_SETRANGEMAX, TRUE, 100);
  SendMessageW(bar, TBM_SETTICFREQ, 10, 0);
  SendMessageW(bar, TBM_SETPOS, TRUE, 95);
  return bar;
}

// Covers both ends of the range, narrowing the range under the current position, and the page size
// that follows the range until it is set.
TEST_F(TrackBarTest, RangeAndPositionAreClamped) {
  HWND bar = QualitySlider(parent_);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(SendMessageW(bar, TBM_GETRANGEMIN, 0, 0), 1);
  EXPECT_EQ(SendMessageW(bar, TBM_GETRANGEMAX, 0, 0), 100);
  EXPECT_EQ(SendMessageW(bar, TBM_GETPOS, 0, 0), 95);
  SendMessageW(bar, TBM_SETPOS, TRUE, 0);
  EXPECT_EQ(SendMessageW(bar, TBM_GETPOS, 0, 0), 1);
  SendMessageW(bar, TBM_SETPOS, TRUE, 500);
  EXPECT_EQ(SendMessageW(bar, TBM_GETPOS, 0, 0), 100);
  // The position is 100 when the range becomes 10 to 20, so the bar has to pull it down to 20 by
  // itself.
  SendMessageW(bar, TBM_SETRANGE, TRUE, MAKELPARAM(10, 20));
  EXPECT_EQ(SendMessageW(bar, TBM_GETPOS, 0, 0), 20);
  EXPECT_EQ(SendMessageW(bar, TBM_GETRANGEMIN, 0, 0), 10);
  // The message returns the old page size: (20 - 10) / 5 = 2. It comes from the new range, not
  // from 1 to 100.
  EXPECT_EQ(SendMessageW(bar, TBM_SETPAGESIZE, 0, 3), 2);  // the default page is a fifth of the range
  EXPECT_EQ(SendMessageW(bar, TBM_GETPAGESIZE, 0, 0), 3);
  // Programmatic changes notify nobody.
  EXPECT_TRUE(Received(WM_NOTIFY).empty());
  // The log is never cleared in this test, so this also covers the messages that set the slider
  // up.
  EXPECT_TRUE(Received(WM_HSCROLL).empty());
}

// Drags from 95 to about the middle, then past the left end, and checks the order of the scroll
// codes as well as the final position.
TEST_F(TrackBarTest, DraggingTheThumbReportsEveryMoveAsScrollAndNotify) {
  HWND bar = QualitySlider(parent_);
  const RECT thumb = Thumb(bar);
  const RECT channel = Channel(bar);
  const int y = (thumb.top + thumb.bottom) / 2;
  // Pressing at the thumb's centre keeps the grab offset near zero, so later pointer positions map
  // straight to bar positions.
  Press(bar, (thumb.left + thumb.right) / 2, y);
  MoveTo(bar, (channel.left + channel.right) / 2, y);
  // Twenty pixels left of the channel is outside the range, and the position must stop at 1.
  MoveTo(bar, channel.left - 20, y);
  Release(bar, channel.left - 20, y);
  EXPECT_EQ(SendMessageW(bar, TBM_GETPOS, 0, 0), 1);

  const auto scrolls = Received(WM_HSCROLL);
  // Two moves give two TB_THUMBTRACK, and the release gives TB_THUMBPOSITION and TB_ENDTRACK. The
  // press alone reports nothing.
  ASSERT_EQ(scrolls.size(), 4u);
  EXPECT_EQ(scrolls[0].code, TB_THUMBTRACK);
  // The middle of 1 to 100 is 50.5; the tolerance of 2 absorbs the rounding from pixels to
  // positions.
  EXPECT_NEAR(scrolls[0].position, 50, 2);
  EXPECT_EQ(scrolls[1].code, TB_THUMBTRACK);
  EXPECT_EQ(scrolls[1].position, 1);
  EXPECT_EQ(scrolls[2].code, TB_THUMBPOSITION);
  EXPECT_EQ(scrolls[2].position, 1);
  EXPECT_EQ(scrolls[3].code, TB_ENDTRACK);
  EXPECT_EQ(scrolls[0].from, bar);

  // A WM_NOTIFY for each move, sent when the position already holds.
  const auto notes = Received(WM_NOTIFY);
  ASSERT_EQ(notes.size(), 3u);
  // The notification constants are unsigned while the recorded code is not, hence the cast before
  // comparing.
  EXPECT_EQ(static_cast<UINT>(notes[0].code), TRBN_THUMBPOSCHANGING);
  EXPECT_EQ(notes[0].id, 21365);
  EXPECT_EQ(notes[0].controlPos, notes[0].position);
  EXPECT_EQ(notes[1].controlPos, 1);
  EXPECT_EQ(static_cast<UINT>(notes[2].code), NM_RELEASEDCAPTURE);
}

// A click in the channel moves by one page towards the pointer and does not jump to it: 95 - 10 =
// 85, then 85 + 10 = 95.
TEST_F(TrackBarTest, PressingTheChannelPagesTowardsThePointer) {
  HWND bar = QualitySlider(parent_);
  SendMessageW(bar, TBM_SETPAGESIZE, 0, 10);
  const RECT channel = Channel(bar);
  const int y = (channel.top + channel.bottom) / 2;
  // Two pixels inside the channel's left end is well clear of the thumb at 95, so the click counts
  // as a page and not as a drag.
  Click(bar, channel.left + 2, y);
  EXPECT_EQ(SendMessageW(bar, TBM_GETPOS, 0, 0), 85);
  EXPECT_EQ(Codes(WM_HSCROLL), (std::vector<int>{TB_PAGEUP, TB_ENDTRACK}));
  Click(bar, channel.right - 2, y);
  EXPECT_EQ(SendMessageW(bar, TBM_GETPOS, 0, 0), 95);
  EXPECT_EQ(Received(WM_NOTIFY).size(), 4u);  // a move and the release, twice
}

TEST_F(TrackBarTest, ArrowKeysStepByALine) {
  HWND bar = QualitySlider(parent_);
  SetFocus(bar);
  Key(bar, VK_RIGHT);
  EXPECT_EQ(SendMessageW(bar, TBM_GETPOS, 0, 0), 96);
  Key(bar, VK_LEFT);
  Key(bar, VK_UP);
  EXPECT_EQ(SendMessageW(bar, TBM_GETPOS, 0, 0), 94);
  Key(bar, VK_END);
  EXPECT_EQ(SendMessageW(bar, TBM_GETPOS, 0, 0), 100);
  Key(bar, VK_END);  // no move: no notification
  // Four moves, four notifications: unlike a mouse release, a key adds no NM_RELEASEDCAPTURE.
  EXPECT_EQ(Received(WM_NOTIFY).size(), 4u);
  // Each key that moves gives its own code and then TB_ENDTRACK. The second End gives TB_ENDTRACK
  // alone, which makes nine codes from five keys.
  EXPECT_EQ(Codes(WM_HSCROLL),
            (std::vector<int>{TB_LINEDOWN, TB_ENDTRACK, TB_LINEUP, TB_ENDTRACK, TB_LINEUP, TB_ENDTRACK, TB_BOTTOM,
                              TB_ENDTRACK, TB_ENDTRACK}));
  // With this answer a dialog leaves the arrow keys to the bar and does not use them to move the
  // focus.
  EXPECT_EQ(SendMessageW(bar, WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS);
}

TEST_F(TrackBarTest, TheParentMayRefuseAMove) {
  HWND bar = QualitySlider(parent_);
  // A nonzero answer to TRBN_THUMBPOSCHANGING refuses the move. The position stays at 95 and no
  // TB_LINEUP is sent, but the key still ends with TB_ENDTRACK.
  notify_answer_ = 1;
  Key(bar, VK_LEFT);
  EXPECT_EQ(SendMessageW(bar, TBM_GETPOS, 0, 0), 95);
  EXPECT_EQ(Codes(WM_HSCROLL), (std::vector<int>{TB_ENDTRACK}));
}

TEST_F(TrackBarTest, VerticalBarsRunDownwardsAndReportAsVerticalScrolls) {
  // The rectangle holds edges, not a size: the bar is 31 pixels wide and 170 high.
  HWND bar = Create(TRACKBAR_CLASSW, TBS_VERT | TBS_AUTOTICKS, {10, 10, 41, 180}, 7);
  SendMessageW(bar, TBM_SETRANGE, TRUE, MAKELPARAM(0, 10));
  const RECT top = Thumb(bar);
  SendMessageW(bar, TBM_SETPOS, TRUE, 10);
  const RECT bottom = Thumb(bar);
  // Position 0 is at the top and 10 at the bottom, and the thumb has to travel over 100 of the 170
  // pixels.
  EXPECT_GT(bottom.top, top.top + 100);
  EXPECT_EQ(bottom.left, top.left);
  const RECT channel = Channel(bar);
  EXPECT_LT(channel.right - channel.left, channel.bottom - channel.top);
  const int x = (bottom.left + bottom.right) / 2;
  Press(bar, x, (bottom.top + bottom.bottom) / 2);
  // A single move to the channel's top end maps to 0. Releasing at the same point adds no second
  // TB_THUMBTRACK.
  MoveTo(bar, x, channel.top);
  Release(bar, x, channel.top);
  EXPECT_EQ(SendMessageW(bar, TBM_GETPOS, 0, 0), 0);
  EXPECT_EQ(Codes(WM_VSCROLL), (std::vector<int>{TB_THUMBTRACK, TB_THUMBPOSITION, TB_ENDTRACK}));
  EXPECT_TRUE(Received(WM_HSCROLL).empty());
}

using UpDownTest = z::test::ControlTest;

// Plain handles to the two controls; the struct destroys neither.
struct SpinPair {
  HWND buddy;
  HWND spin;
};

// The quality box and its spin buttons: the spin control is created right
// after its buddy and takes it as the previous window.
SpinPair QualitySpin(z::test::ControlTest& t) {
  SpinPair p{};
  // The edit has to exist before the spin control, because UDS_AUTOBUDDY looks for its buddy at
  // creation.
  p.buddy = t.Create(WC_EDITW, WS_BORDER | ES_NUMBER | ES_READONLY, {190, 88, 235, 109}, 21366);
  p.spin = t.Create(UPDOWN_CLASSW, UDS_ARROWKEYS | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_SETBUDDYINT,
                    {223, 88, 240, 109}, 21367);
  // The upper bound is in the low word and the lower in the high word. Setting 0 to 100 also turns
  // round the default range of 100 down to 0, so that the up arrow raises the value.
  SendMessageW(p.spin, UDM_SETRANGE, 0, MAKELPARAM(100, 0));
  SendMessageW(p.spin, UDM_SETPOS, 0, MAKELPARAM(95, 0));
  return p;
}

// Converts a window's screen rectangle to its parent's client coordinates. A RECT has the layout
// of two POINTs, which is why it can be mapped with a count of 2.
RECT InParent(HWND hwnd) {
  RECT r;
  GetWindowRect(hwnd, &r);
  MapWindowPoints(nullptr, GetParent(hwnd), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

TEST_F(UpDownTest, RangeIsPackedLowerHighUpperLow) {
  HWND spin = Create(UPDOWN_CLASSW, 0, {0, 0, 16, 24}, 1);
  // The default range runs from 100 down to 0.
  EXPECT_EQ(SendMessageW(spin, UDM_GETRANGE, 0, 0), MAKELONG(0, 100));
  SendMessageW(spin, UDM_SETRANGE, 0, MAKELPARAM(100, 0));
  EXPECT_EQ(SendMessageW(spin, UDM_GETRANGE, 0, 0), MAKELONG(100, 0));
  // Starting at -1 shows that the control really wrote both bounds.
  int lower = -1, upper = -1;
  SendMessageW(spin, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lower), reinterpret_cast<LPARAM>(&upper));
  EXPECT_EQ(lower, 0);
  EXPECT_EQ(upper, 100);
  // The casts keep the 16-bit patterns of the negative bounds, and the 32-bit query below must
  // give them back with their sign.
  SendMessageW(spin, UDM_SETRANGE, 0, MAKELPARAM(static_cast<WORD>(-5), static_cast<WORD>(-20)));
  SendMessageW(spin, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lower), reinterpret_cast<LPARAM>(&upper));
  EXPECT_EQ(lower, -20);
  EXPECT_EQ(upper, -5);
  EXPECT_EQ(SendMessageW(spin, UDM_GETPOS32, 0, 0), -5);  // kept in the range
  SendMessageW(spin, UDM_SETRANGE32, 0, 1000);
  // The old position is 0 and not -5, because the new range of 0 to 1000 had already pulled it up.
  // The 2000 asked for is then cut to 1000.
  EXPECT_EQ(SendMessageW(spin, UDM_SETPOS32, 0, 2000), 0);  // returns the old position
  EXPECT_EQ(SendMessageW(spin, UDM_GETPOS32, 0, 0), 1000);
  EXPECT_EQ(SendMessageW(spin, UDM_SETPOS, 0, MAKELPARAM(7, 0)), 1000);
  // The high word of the answer is an error flag, so zero there means that the 7 is valid.
  EXPECT_EQ(SendMessageW(spin, UDM_GETPOS, 0, 0), MAKELONG(7, 0));
}

TEST_F(UpDownTest, TakesThePreviousWindowAsBuddySitsOnItsRightAndWritesItsValue) {
  const SpinPair p = QualitySpin(*this);
  EXPECT_EQ(reinterpret_cast<HWND>(SendMessageW(p.spin, UDM_GETBUDDY, 0, 0)), p.buddy);
  EXPECT_EQ(Text(p.buddy), u"95");
  const RECT buddy = InParent(p.buddy);
  const RECT spin = InParent(p.spin);
  EXPECT_EQ(buddy.left, 190);
  EXPECT_EQ(spin.right, 235);  // the pair keeps the buddy's old extent
  // The buddy shrinks to make room and the spin control starts at its new right edge, with at most
  // two pixels of overlap.
  EXPECT_GE(spin.left, buddy.right - 2);
  EXPECT_LE(spin.left, buddy.right);
  EXPECT_EQ(spin.top, buddy.top);
  EXPECT_EQ(spin.bottom, buddy.bottom);
}

// Clicks up once and down twice, 95 to 96 to 95 to 94, and checks that each offer carries the
// position before the step.
TEST_F(UpDownTest, AStepIsOfferedToTheParentWithItsDeltaFirst) {
  const SpinPair p = QualitySpin(*this);
  RECT client;
  GetClientRect(p.spin, &client);
  Click(p.spin, client.right / 2, 2);  // the upper half
  EXPECT_EQ(Text(p.buddy), u"96");
  Click(p.spin, client.right / 2, client.bottom - 2);
  Click(p.spin, client.right / 2, client.bottom - 2);
  EXPECT_EQ(Text(p.buddy), u"94");

  const auto notes = Received(WM_NOTIFY);
  ASSERT_EQ(notes.size(), 3u);
  EXPECT_EQ(static_cast<UINT>(notes[0].code), UDN_DELTAPOS);
  EXPECT_EQ(notes[0].id, 21367);
  EXPECT_EQ(notes[0].from, p.spin);
  EXPECT_EQ(notes[0].position, 95);
  EXPECT_EQ(notes[0].delta, 1);
  EXPECT_EQ(notes[1].position, 96);
  EXPECT_EQ(notes[1].delta, -1);
  const auto scrolls = Received(WM_VSCROLL);
  // Each of the three clicks gives SB_THUMBPOSITION with the new position and then SB_ENDSCROLL.
  ASSERT_EQ(scrolls.size(), 6u);
  EXPECT_EQ(scrolls[0].code, SB_THUMBPOSITION);
  EXPECT_EQ(scrolls[0].position, 96);
  EXPECT_EQ(scrolls[1].code, SB_ENDSCROLL);
}

TEST_F(UpDownTest, TheRecordHasItsDeltaAfterThe64BitHeader) {
  // A reader of the 12-byte header layout would look at byte 16.
  EXPECT_EQ(offsetof(NMUPDOWN, iDelta), 28u);
  NMUPDOWN change{};
  change.iDelta = -1;
  int atOffset = 0;
  std::memcpy(&atOffset, reinterpret_cast<const char*>(&change) + 28, sizeof atOffset);
  EXPECT_EQ(atOffset, -1);
}

TEST_F(UpDownTest, ARefusedStepChangesNothing) {
  const SpinPair p = QualitySpin(*this);
  notify_answer_ = 1;
  Click(p.spin, 2, 2);
  EXPECT_EQ(Text(p.buddy), u"95");
  EXPECT_EQ(SendMessageW(p.spin, UDM_GETPOS, 0, 0), MAKELONG(95, 0));
  // SB_THUMBPOSITION is missing because nothing moved; the end of the click is still reported.
  EXPECT_EQ(Codes(WM_VSCROLL), (std::vector<int>{SB_ENDSCROLL}));
}

TEST_F(UpDownTest, AtTheEndOfTheRangeNothingMovesAndNothingIsOffered) {
  const SpinPair p = QualitySpin(*this);
  // At 100 the upper button has nowhere to go, so the parent is not even asked, unlike in the
  // refused step above.
  SendMessageW(p.spin, UDM_SETPOS, 0, MAKELPARAM(100, 0));
  Click(p.spin, 2, 2);
  EXPECT_EQ(Text(p.buddy), u"100");
  EXPECT_TRUE(Received(WM_NOTIFY).empty());
}

TEST_F(UpDownTest, ArrowKeysInTheBuddyStep) {
  const SpinPair p = QualitySpin(*this);
  SetFocus(p.buddy);
  // The keys go to the edit, and UDS_ARROWKEYS lets the spin control act on them: 95 + 1 + 1 - 1 =
  // 96.
  Key(p.buddy, VK_UP);
  Key(p.buddy, VK_UP);
  Key(p.buddy, VK_DOWN);
  EXPECT_EQ(Text(p.buddy), u"96");
  EXPECT_EQ(Received(WM_NOTIFY).size(), 3u);
  // The spin control lets go of its buddy when it goes.
  DestroyWindow(p.spin);
  Key(p.buddy, VK_UP);
  EXPECT_EQ(Text(p.buddy), u"96");
}

TEST_F(UpDownTest, ThousandsAreSeparatedUnlessAskedNotTo) {
  HWND buddy = Create(WC_EDITW, WS_BORDER, {10, 10, 100, 30}, 1);
  HWND spin = Create(UPDOWN_CLASSW, UDS_SETBUDDYINT, {100, 10, 116, 30}, 2);
  // Without UDS_AUTOBUDDY the buddy has to be named. It must be set before the position, which
  // would otherwise have no text to write to.
  SendMessageW(spin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(buddy), 0);
  SendMessageW(spin, UDM_SETRANGE32, 0, 100000);
  SendMessageW(spin, UDM_SETPOS32, 0, 12345);
  EXPECT_EQ(Text(buddy), u"12,345");
  // The buddy's text is read back, separators and all.
  SetWindowTextW(buddy, u"2,000");
  EXPECT_EQ(SendMessageW(spin, UDM_GETPOS32, 0, 0), 2000);
  SetWindowTextW(buddy, u"junk");
  BOOL error = FALSE;
  // Text that is no number leaves the last good position, 2000, and reports the failure through
  // lParam.
  EXPECT_EQ(SendMessageW(spin, UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(&error)), 2000);
  EXPECT_TRUE(error);
  // The style is changed on the living control, and the next position written has to follow it.
  SetWindowLongW(spin, GWL_STYLE, GetWindowLongW(spin, GWL_STYLE) | UDS_NOTHOUSANDS);
  SendMessageW(spin, UDM_SETPOS32, 0, 12345);
  EXPECT_EQ(Text(buddy), u"12345");
}

}  // namespace
