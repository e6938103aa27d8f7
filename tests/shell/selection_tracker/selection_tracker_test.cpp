// The tracker's arithmetic and drawing without a screen: hit tests, drags,
// the figure on a memory bitmap, and drags fed through the message queue.
#include <gtest/gtest.h>

#include <vector>

#include "platform/display/driver.h"
#include "platform/gdi/gdi.h"
#include "platform/user/user.h"
#include "platform/kernel/modules.h"
#include "shell/selection_tracker.h"
#include "ui/app_instance.h"
#include "tests/shell/selection_tracker/canvas.h"

namespace {

using z::test::Canvas;

constexpr int kDefaultFlags = kTrackMovable | kTrackHandles | kTrackFocusFrame;

bool Same(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

class Tracker : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(z::display::ForceHeadless());
    // LastDrawnRect belongs to no single tracker and outlives each one, so a figure left by one
    // test would still count as drawn in the next.
    LastDrawnRect = RECT{};
  }
};

TEST_F(Tracker, DefaultCreation) {
  SelectionTracker t;
  EXPECT_EQ(t.flags, kDefaultFlags);
  EXPECT_EQ(t.handleRadius, 5 * GetSystemMetrics(SM_CXBORDER));
  EXPECT_EQ(t.minWidth, 10 * GetSystemMetrics(SM_CXBORDER));
  EXPECT_EQ(t.handlesShown, 1);
  EXPECT_EQ(t.icon, nullptr);
  SelectionTracker made(RECT{1, 2, 3, 4}, kTrackHandles);
  // The defaults are 5 and 10 border widths, hence the factor of 2.
  EXPECT_EQ(made.minWidth, 2 * made.handleRadius);
  EXPECT_TRUE(Same(made.rect, RECT{1, 2, 3, 4}));
}

TEST_F(Tracker, HitTestFollowsTheHandleOrder) {
  SelectionTracker t(RECT{10, 10, 110, 60}, kDefaultFlags);
  // A fixed radius keeps the cases below independent of the system's border width.
  t.handleRadius = 5;
  // A handle reaches 5 pixels around its point, also outside the rectangle: (112, 64) is 2 and 4
  // away from the corner (110, 60) and hits it. Handles win over the inside, so (109, 59) is the
  // corner although the rectangle contains it. (40, 59) is close to the bottom edge but 20 away
  // from the handle at its middle (60, 60), so it is plain inside.
  struct Case {
    int x, y, code;
  } cases[] = {{14, 6, kHitTopLeft},   {110, 10, kHitTopRight}, {112, 64, kHitBottomRight}, {6, 60, kHitBottomLeft},
               {60, 10, kHitTop},      {110, 35, kHitRight},    {60, 60, kHitBottom},       {10, 35, kHitLeft},
               {60, 30, kHitInside},   {200, 200, kHitNone},    {109, 59, kHitBottomRight}, {40, 59, kHitInside}};
  for (const Case& c : cases) EXPECT_EQ(t.HitTest(c.x, c.y), c.code) << c.x << "," << c.y;
  // Reversed rectangles are hit-tested as normalised.
  t.rect = RECT{110, 60, 10, 10};
  EXPECT_EQ(t.HitTest(14, 6), kHitTopLeft);
}

TEST_F(Tracker, CornersOnlyHasNoSideHandles) {
  SelectionTracker movable(RECT{10, 10, 110, 60}, kTrackMovable | kTrackHandles | kTrackCornersOnly);
  SelectionTracker fixed(RECT{10, 10, 110, 60}, kTrackHandles | kTrackCornersOnly);
  movable.handleRadius = fixed.handleRadius = 5;
  // (60, 10) is the middle of the top edge. Without a side handle there, the answer depends on
  // kTrackMovable alone: inside for a tracker that can be moved, nothing for one that cannot.
  EXPECT_EQ(movable.HitTest(60, 10), kHitInside);
  EXPECT_EQ(fixed.HitTest(60, 10), kHitNone);
  EXPECT_EQ(fixed.HitTest(10, 10), kHitTopLeft);
}

TEST_F(Tracker, DragsOfEveryKind) {
  const RECT none{}, screen{0, 0, 240, 320};
  // dx and dy are how far the pointer has travelled. In the first case the right edge would go to
  // 110 - 150 = -40, but stops at the left edge, 10; with inverted set it goes on to -40. In the
  // clamped resize the bottom would be 60 + 400 = 460 and is held at 320.
  struct Case {
    const char* what;
    int code;
    RECT start, bounds;
    int dx, dy;
    BOOL inverted, corners;
    RECT expected;
  } cases[] = {
      {"bottom-right past top-left", kHitBottomRight, {10, 10, 110, 60}, none, -150, -100, FALSE, FALSE, {10, 10, 10, 10}},
      {"same, inverted allowed", kHitBottomRight, {10, 10, 110, 60}, none, -150, -100, TRUE, FALSE, {10, 10, -40, -40}},
      {"resize unlimited by zero bounds", kHitRight, {10, 10, 110, 60}, none, 500, 0, FALSE, FALSE, {10, 10, 610, 60}},
      {"resize clamped", kHitBottom, {10, 10, 110, 60}, screen, 0, 400, FALSE, FALSE, {10, 10, 110, 320}},
      {"move past the right edge", kHitInside, {100, 10, 200, 60}, screen, 100, 0, FALSE, FALSE, {140, 10, 240, 60}},
      // Equal limits mean no limit for a move too, not a jump to (0, 0).
      {"move with zero bounds", kHitInside, {100, 10, 200, 60}, none, 7, 5, FALSE, FALSE, {107, 15, 207, 65}},
      {"move in bounds narrower than the rectangle", kHitInside, {100, 10, 200, 60}, RECT{0, 0, 50, 320}, 7, 5, FALSE,
       FALSE, {0, 15, 100, 65}},
      {"corner moves diagonally", kHitTopLeft, {10, 10, 110, 60}, none, 3, 4, FALSE, TRUE, {15, 15, 110, 60}},
      {"other diagonal", kHitTopRight, {10, 10, 110, 60}, none, -3, 4, FALSE, TRUE, {10, 15, 105, 60}},
      {"sides ignore corners-only", kHitLeft, {10, 10, 110, 60}, none, 3, 4, FALSE, TRUE, {13, 10, 110, 60}},
  };
  for (const Case& c : cases) {
    RECT r = c.start;
    // A move keeps the size passed here: with width 100 and a right limit of 240, the left edge
    // ends at 140. In bounds only 50 wide the left limit wins, giving 0 to 100. A corner drag with
    // corners set shifts both edges by the same amount: (3, 4) has length 5, so left and top both
    // go from 10 to 15.
    ApplyDrag(c.code, &r, c.bounds, c.dx, c.dy, c.start.right - c.start.left, c.start.bottom - c.start.top,
              c.inverted, c.corners);
    EXPECT_TRUE(Same(r, c.expected)) << c.what << ": " << r.left << "," << r.top << "," << r.right << "," << r.bottom;
  }
}

TEST_F(Tracker, DrawingTwiceRemovesTheFigureAndErasingTwiceDrawsNothing) {
  for (int flags : {kDefaultFlags, kTrackMovable | kTrackHandles | kTrackInvertFrame,
                    kTrackHandles | kTrackCornersOnly | kTrackFocusFrame}) {
    // Each set of flags gets its own canvas, so pixels left by one cannot spoil the comparison for
    // the next.
    Canvas canvas(200, 120);
    const std::vector<DWORD> blank = canvas.Pixels();
    SelectionTracker t(RECT{110, 60, 20, 20}, flags);  // reversed: drawn normalised
    t.DrawFrame(canvas.dc(), FALSE);
    EXPECT_TRUE(Same(LastDrawnRect, RECT{20, 20, 110, 60}));
    EXPECT_NE(canvas.Pixels(), blank) << flags;
    t.rect = RECT{0, 0, 5, 5};  // erasing uses what was drawn, not the current rectangle
    t.DrawFrame(canvas.dc(), TRUE);
    EXPECT_TRUE(Same(LastDrawnRect, RECT{}));
    EXPECT_EQ(canvas.Pixels(), blank) << flags;
    // The first erase emptied LastDrawnRect, so there is no figure left to take off. Drawing the
    // old one here would bring it back, since a second drawing is what removes the first.
    t.DrawFrame(canvas.dc(), TRUE);
    EXPECT_EQ(canvas.Pixels(), blank) << flags;
  }
}

TEST_F(Tracker, HandlesAreHiddenWhileHandlesShownIsClear) {
  Canvas withHandles(200, 120), without(200, 120);
  SelectionTracker t(RECT{20, 20, 110, 60}, kDefaultFlags);
  t.DrawFrame(withHandles.dc(), FALSE);
  // The flags still contain kTrackHandles; handlesShown alone suppresses them.
  t.handlesShown = 0;
  t.DrawFrame(without.dc(), FALSE);
  EXPECT_NE(withHandles.Pixels(), without.Pixels());
}

// The centre icon comes from the program's resources; it is drawn only in
// figures wider and higher than 32, and erasing leaves it for a repaint.
TEST_F(Tracker, TheCentreIconNeedsRoomAndStaysAfterErasing) {
  // The instance has to be set before the trackers are made, because the icon is expected to be
  // there right after construction.
  SetAppInstance(GetModuleHandleW(nullptr));
  const int flags = kTrackMovable | kTrackCentreIcon | kTrackFocusFrame;
  // Both are 50 high. The first is 70 wide and gets the icon; the second is 42 - 10 = 32 wide,
  // exactly the limit, and does not.
  SelectionTracker wide(RECT{10, 10, 80, 60}, flags), narrow(RECT{10, 10, 42, 60}, flags);
  ASSERT_NE(wide.icon, nullptr);
  Canvas a(100, 80), b(100, 80);
  const std::vector<DWORD> blank = a.Pixels();
  wide.DrawFrame(a.dc(), FALSE);
  wide.DrawFrame(a.dc(), TRUE);
  EXPECT_NE(a.Pixels(), blank);  // the icon is left
  narrow.DrawFrame(b.dc(), FALSE);
  narrow.DrawFrame(b.dc(), TRUE);
  EXPECT_EQ(b.Pixels(), blank);
  // The instance is shared by the whole program, so it is cleared again for the tests that follow.
  SetAppInstance(nullptr);
}

// A headless window whose queue carries the drag: the tracker's own loop
// takes the messages as they would come from the stylus.
class QueuedDrag : public Tracker {
 protected:
  void SetUp() override {
    // The headless driver has to be chosen before the first window is created.
    Tracker::SetUp();
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"TRACKER_TEST";
    // The class stays registered after the first test, so later calls can fail; the check is on
    // the window instead.
    RegisterClassW(&wc);
    window_ = CreateWindowExW(0, u"TRACKER_TEST", u"", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr,
                              nullptr, nullptr);
    ASSERT_NE(window_, nullptr);
  }
  void TearDown() override { DestroyWindow(window_); }
  void Post(UINT message, int x, int y, WPARAM wParam = 0) {
    // x goes into the low word and y into the high word, so (70, 40) becomes 0x00280046. The masks
    // keep the sign bits of a negative x from spilling into y.
    PostMessageW(window_, message, wParam, static_cast<LPARAM>((y & 0xFFFF) << 16 | (x & 0xFFFF)));
  }
  HWND window_ = nullptr;
};

class Recorder : public SelectionTracker {
 public:
  using SelectionTracker::SelectionTracker;
  std::vector<std::pair<RECT, int>> changes;

 protected:
  // The previous rectangle is stored by value, so the record does not depend on the pointer after
  // the call.
  void OnChange(const RECT* previous, int final) override { changes.emplace_back(*previous, final); }
};

TEST_F(QueuedDrag, MovesReportEachChangeAndTheLiftLast) {
  Recorder t(RECT{10, 10, 110, 60}, kDefaultFlags);
  // The whole drag is queued first, because Track runs its own loop on this thread and returns
  // only when the drag is over. Offsets count from the press at (60, 30), not from the last move:
  // (90, 50) is 30 and 20 away, which takes (10, 10, 110, 60) to (40, 30, 140, 80).
  Post(WM_MOUSEMOVE, 70, 40);
  Post(WM_MOUSEMOVE, 70, 40);  // no change, no report
  Post(WM_MOUSEMOVE, 90, 50);
  Post(WM_LBUTTONUP, 90, 50);
  EXPECT_EQ(t.Track(window_, 60, 30, FALSE), 1);
  EXPECT_TRUE(Same(t.rect, RECT{40, 30, 140, 80}));
  // Two moves that changed something, then the lift, which is reported as final.
  ASSERT_EQ(t.changes.size(), 3u);
  EXPECT_TRUE(Same(t.changes[0].first, RECT{10, 10, 110, 60}));
  EXPECT_EQ(t.changes[2].second, 1);
  EXPECT_EQ(t.handlesShown, 1);
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(QueuedDrag, EscapeEmptiesTheRectangle) {
  SelectionTracker t(RECT{10, 10, 110, 60}, kDefaultFlags);
  Post(WM_MOUSEMOVE, 70, 40);
  Post(WM_KEYDOWN, 0, 0, VK_ESCAPE);
  // A cancelled drag returns 1 just like a completed one; the caller can tell them apart only by
  // the empty rectangle.
  EXPECT_EQ(t.Track(window_, 60, 30, FALSE), 1);
  EXPECT_TRUE(Same(t.rect, RECT{}));
}

TEST_F(QueuedDrag, NothingStartsOnAMissOrWhileAnotherWindowHasTheCapture) {
  SelectionTracker t(RECT{10, 10, 110, 60}, kDefaultFlags);
  // No message is queued here, so Track has to return before it enters its loop.
  EXPECT_EQ(t.Track(window_, 250, 150, FALSE), 0);
  // The press point below would hit, and the capture is held by the very window passed to Track,
  // so the 0 comes from the capture alone.
  SetCapture(window_);
  EXPECT_EQ(t.Track(window_, 60, 30, FALSE), 0);
  ReleaseCapture();
}

// A quit posted during the drag ends it and reaches the caller's loop.
TEST_F(QueuedDrag, AQuitDuringTheDragIsPostedAgain) {
  SelectionTracker t(RECT{10, 10, 110, 60}, kDefaultFlags);
  Post(WM_MOUSEMOVE, 70, 40);
  PostQuitMessage(7);
  // The drag's loop takes the quit message off the queue. Unless it is posted again with its exit
  // code, the outer loop never learns that it should end.
  t.Track(window_, 60, 30, FALSE);
  MSG msg;
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_QUIT);
  EXPECT_EQ(msg.wParam, 7u);
  EXPECT_EQ(GetCapture(), nullptr);
}

}  // namespace
