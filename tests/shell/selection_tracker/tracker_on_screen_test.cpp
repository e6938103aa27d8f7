// A drag on a real X server: xdotool presses, moves and releases the mouse
// over a window whose button-down handler runs the tracker.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "platform/display/driver.h"
#include "platform/gdi/gdi.h"
#include "platform/user/user.h"
#include "shell/selection_tracker.h"
#include "tests/shell/selection_tracker/canvas.h"
#include "tests/support/test_support.h"

namespace {

constexpr int kWidth = 300, kHeight = 200;

// Counts reports with atomics, because the thread that plays the user reads changes while the
// window's thread is inside Track.
class CountingTracker : public SelectionTracker {
 public:
  using SelectionTracker::SelectionTracker;
  std::atomic<int> changes{0};
  std::atomic<int> finals{0};

 protected:
  void OnChange(const RECT*, int final) override {
    ++changes;
    // Adding final itself counts the closing reports, as it is 1 for those and 0 for the others.
    finals += final;
  }
};

// A window procedure gets no argument for test data, so it finds the tracker here; while this is
// null, button presses get default handling.
CountingTracker* tracker = nullptr;
std::atomic<bool> tracking{false}, finished{false};
// Needs no atomic: it is written and read on the window's thread only.
int trackResult = -1;

LRESULT TrackerWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_LBUTTONDOWN && tracker) {
    // Set before the call, since Track does not return until the drag is over and the user thread
    // waits for this flag before it moves.
    tracking = true;
    trackResult = tracker->Track(hwnd, LOWORD(static_cast<DWORD_PTR>(lParam)), HIWORD(static_cast<DWORD_PTR>(lParam)),
                                 FALSE);
    finished = true;
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

void Pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

// Handles messages until the condition holds (true) or 10 s pass.
bool PumpUntil(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    // A whole drag runs inside one call, as the button-down handler returns only after the lift.
    Pump();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

// Waits (off the window's thread) until the condition holds or 10 s pass.
bool WaitFor(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // Asked once more, so that a condition met during the last sleep still counts.
  return done();
}

int Xdo(const std::vector<std::string>& args) {
  std::vector<std::string> words{"xdotool"};
  words.insert(words.end(), args.begin(), args.end());
  return z::test::RunCommand(words);
}

std::vector<DWORD> WindowPixels(HWND hwnd) {
  z::test::Canvas copy(kWidth, kHeight);
  HDC dc = GetDC(hwnd);
  BitBlt(copy.dc(), 0, 0, kWidth, kHeight, dc, 0, 0, SRCCOPY);
  ReleaseDC(hwnd, dc);
  return copy.Pixels();
}

TEST(TrackerOnScreen, ADragMovesTheRectangleAndLeavesNoInvertedPixel) {
  ASSERT_FALSE(z::test::StartXvfb(1024, 768).empty());
  ASSERT_TRUE(z::display::UseDriver("x11"));
  WNDCLASSW wc{};
  wc.lpfnWndProc = TrackerWindowProc;
  // A system colour serves as a class brush when 1 is added to its index; otherwise index 0 would
  // look like no brush.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<UINT_PTR>(COLOR_HIGHLIGHT + 1));
  wc.lpszClassName = u"TRACKER_SCREEN_TEST";
  ASSERT_TRUE(RegisterClassW(&wc));
  HWND hwnd = CreateWindowExW(0, wc.lpszClassName, u"Tracker", WS_POPUP | WS_VISIBLE, 100, 100, kWidth, kHeight,
                              nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(hwnd, nullptr);
  UpdateWindow(hwnd);
  SetForegroundWindow(hwnd);
  // The background must be painted before the reference picture is taken.
  Pump();
  const std::vector<DWORD> before = WindowPixels(hwnd);

  CountingTracker t(RECT{20, 20, 120, 80}, kTrackMovable | kTrackHandles | kTrackFocusFrame);
  tracker = &t;
  t.DrawOnWindow(hwnd, FALSE);
  // The mouse is driven from a second thread because this one has to handle the messages.
  std::thread user([&] {
    // The centre of the rectangle, away from the handles, so the drag is a move. With the window
    // at (100, 100) this is (170, 150) on the screen, which is what xdotool takes.
    POINT p{70, 50};
    ClientToScreen(hwnd, &p);
    const auto at = [](POINT q, int dx, int dy) { return std::vector<std::string>{std::to_string(q.x + dx), std::to_string(q.y + dy)}; };
    std::vector<std::string> down{"mousemove", "--sync"};
    for (const auto& w : at(p, 0, 0)) down.push_back(w);
    Xdo(down);
    Xdo({"mousedown", "1"});
    if (!WaitFor([] { return tracking.load(); })) return;
    for (int step = 1; step <= 3; ++step) {
      std::vector<std::string> move{"mousemove", "--sync"};
      for (const auto& w : at(p, 20 * step, 10 * step)) move.push_back(w);
      Xdo(move);
      // Waiting for a report after each step keeps successive moves from being merged into one.
      // The last step is 60 and 30 from the press, so the left edge ends at 80 and the top at 50.
      if (!WaitFor([&] { return t.changes.load() >= step; })) return;
    }
    Xdo({"mouseup", "1"});
  });
  const bool done = PumpUntil([] { return finished.load(); });
  // Joined before the assertion can leave the function: destroying a thread that is still joinable
  // ends the program, and this one uses t and hwnd.
  user.join();
  ASSERT_TRUE(done);
  EXPECT_EQ(trackResult, 1);
  EXPECT_EQ(t.finals.load(), 1);
  // Three moves and the lift; the server may deliver more positions in between.
  EXPECT_GE(t.changes.load(), 4);
  EXPECT_EQ(t.rect.left, 80);
  EXPECT_EQ(t.rect.top, 50);
  EXPECT_EQ(t.rect.right, 180);
  EXPECT_EQ(t.rect.bottom, 110);
  EXPECT_NE(WindowPixels(hwnd), before);  // the final figure is shown
  t.DrawOnWindow(hwnd, TRUE);
  EXPECT_EQ(WindowPixels(hwnd), before);  // and every earlier one was removed
  // t is a local, so the window procedure must not find it after the test.
  tracker = nullptr;
  DestroyWindow(hwnd);
}

}  // namespace
