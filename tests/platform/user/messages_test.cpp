// Message queues: posting, filters, WM_QUIT, sending across threads, timers
// and the translation of keys.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/kernel/kernel.h"
#include "tests/platform/user/user_fixture.h"

namespace z::test {
namespace {

using MessageQueue = UserTest;

// Removes the matching messages without dispatching them and returns their numbers in order. Zero
// for both bounds means no range. A pending WM_PAINT stays in the queue however often it is
// fetched and would keep this loop running, so tests with windows call Pump first.
std::vector<UINT> Drain(HWND filter, UINT first, UINT last) {
  std::vector<UINT> got;
  MSG msg;
  while (PeekMessageW(&msg, filter, first, last, PM_REMOVE)) got.push_back(msg.message);
  return got;
}

TEST_F(MessageQueue, PeekHonoursRangesWindowsAndRemoval) {
  HWND a = Top();
  HWND b = Top();
  Pump();
  PostMessageW(a, WM_USER + 1, 1, 2);
  PostMessageW(b, WM_MOUSEMOVE, 0, 0);
  PostMessageW(a, WM_USER + 2, 0, 0);
  PostThreadMessageW(GetCurrentThreadId(), WM_USER + 3, 0, 0);
  MSG msg{};
  // PM_NOREMOVE only looks: the same mouse message must turn up again in the Drain below.
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_NOREMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_MOUSEMOVE));
  EXPECT_EQ(msg.hwnd, b);
  EXPECT_EQ(Drain(nullptr, WM_MOUSEFIRST, WM_MOUSELAST), std::vector<UINT>{WM_MOUSEMOVE});
  // Thread messages only.
  EXPECT_EQ(Drain(reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1)), 0, 0), std::vector<UINT>{WM_USER + 3});
  ASSERT_TRUE(PeekMessageW(&msg, a, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_USER + 1);
  EXPECT_EQ(msg.wParam, 1u);
  EXPECT_EQ(msg.lParam, 2);
  // The only message for b was the mouse move, which is already gone; what was posted to a must
  // not show here.
  EXPECT_EQ(Drain(b, 0, 0), std::vector<UINT>{});
  EXPECT_EQ(Drain(nullptr, 0, 0), std::vector<UINT>{WM_USER + 2});
}

TEST_F(MessageQueue, QuitComesAfterPostedMessagesAndSurvivesOtherRanges) {
  // Posted first but delivered last: WM_QUIT waits until no posted message is left.
  PostQuitMessage(3);
  PostThreadMessageW(GetCurrentThreadId(), WM_USER, 0, 0);
  // A peek limited to mouse messages neither returns the quit nor uses it up.
  EXPECT_EQ(Drain(nullptr, WM_MOUSEFIRST, WM_MOUSELAST), std::vector<UINT>{});
  MSG msg{};
  EXPECT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER));
  EXPECT_FALSE(GetMessageW(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(msg.wParam, 3u);
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(MessageQueue, PaintComesAfterPostedMessagesAndStopsWhenPainted) {
  HWND hwnd = Top();
  // Handles the paint of the new window, so the only one left is that of the InvalidateRect below.
  Pump();
  InvalidateRect(hwnd, nullptr, TRUE);
  PostMessageW(hwnd, WM_USER, 0, 0);
  MSG msg{};
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER));
  // WM_PAINT stays until the window is painted, removed or not.
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_PAINT));
    EXPECT_EQ(msg.hwnd, hwnd);
  }
  DispatchMessageW(&msg);  // the default procedure validates
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE));
}

TEST_F(MessageQueue, PostingToAGoneWindowFails) {
  HWND hwnd = Top();
  DestroyWindow(hwnd);
  EXPECT_FALSE(PostMessageW(hwnd, WM_USER, 0, 0));
  EXPECT_EQ(SendMessageW(hwnd, WM_USER, 0, 0), 0);
}

TEST_F(MessageQueue, SendFromAnotherThreadRunsOnTheWindowsThreadAndWaits) {
  HWND hwnd = Top();
  const DWORD uiThread = GetCurrentThreadId();
  std::atomic<DWORD> handledOn{0};
  // Returning true means that the hook has handled the message and set its result; false leaves it
  // to the recorder.
  Recorder::Get().hook = [&](HWND, UINT msg, WPARAM wParam, LPARAM, LRESULT* result) {
    if (msg != WM_USER + 9) return false;
    handledOn = GetCurrentThreadId();
    *result = static_cast<LRESULT>(wParam * 2);
    return true;
  };
  std::atomic<LRESULT> answer{0};
  std::thread sender([&] { answer = SendMessageW(hwnd, WM_USER + 9, 21, 0); });
  // The sender waits until this thread serves its message, so pumping has to come before the join.
  // The answer, 21 * 2 = 42, is not zero and so can serve as the sign that it is done.
  ASSERT_TRUE(PumpUntil([&] { return answer.load() != 0; }));
  sender.join();
  EXPECT_EQ(answer.load(), 42);
  EXPECT_EQ(handledOn.load(), uiThread);
}

// Window of a worker thread that answers by sending back to the UI thread:
// both threads wait in SendMessageW and still serve each other.
TEST_F(MessageQueue, SendsBetweenTwoThreadsDoNotDeadlock) {
  HWND ui = Top();
  Recorder::Get().hook = [](HWND, UINT msg, WPARAM, LPARAM, LRESULT* result) {
    if (msg != WM_USER + 1) return false;
    *result = 7;
    return true;
  };
  std::atomic<HWND> worker{nullptr};
  std::atomic<bool> stop{false};
  std::thread t([&] {
    WNDCLASSW wc{};
    wc.lpfnWndProc = [](HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) -> LRESULT {
      // Answers only after a send back to the UI thread, which is itself waiting for this answer:
      // 7 + 1 = 8.
      if (msg == WM_USER + 2) return SendMessageW(reinterpret_cast<HWND>(wParam), WM_USER + 1, 0, 0) + 1;
      return DefWindowProcW(hwnd, msg, wParam, lParam);
    };
    wc.lpszClassName = u"worker window";
    RegisterClassW(&wc);
    worker = CreateWindowExW(0, u"worker window", u"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    MSG msg;
    while (!stop) {
      // Peeking also serves messages sent by other threads. GetMessageW would block here and miss
      // the stop flag.
      if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
      Sleep(1);
    }
    // A window has to be destroyed by the thread that made it, so this happens before the worker
    // ends.
    DestroyWindow(worker);
  });
  while (!worker) Sleep(1);
  EXPECT_EQ(SendMessageW(worker, WM_USER + 2, reinterpret_cast<WPARAM>(ui), 0), 8);
  stop = true;
  t.join();
}

TEST_F(MessageQueue, MessagesPostedToAThreadBeforeItReadsItsQueueArrive) {
  std::atomic<DWORD> id{0};
  std::atomic<bool> go{false};
  std::atomic<UINT> got{0};
  std::thread t([&] {
    // Publishing the id lets the main thread post, while the wait for `go` keeps this thread from
    // its queue until the message is there.
    id = GetCurrentThreadId();
    while (!go) Sleep(1);
    MSG msg;
    if (GetMessageW(&msg, nullptr, 0, 0)) got = msg.message;
  });
  while (!id) Sleep(1);
  EXPECT_TRUE(PostThreadMessageW(id, WM_APP + 1, 0, 0));
  go = true;
  t.join();
  EXPECT_EQ(got.load(), WM_APP + 1);
}

TEST_F(MessageQueue, WindowsOfAnEndedThreadAreGone) {
  std::atomic<HWND> hwnd{nullptr};
  std::thread t([&] {
    // The thread ends without destroying its window, so the system has to do it.
    hwnd = CreateWindowExW(0, kRecorderClass, u"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  });
  t.join();
  EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(MessageQueue, TimersRepeatUntilKilledAndCallTheirProcedures) {
  HWND hwnd = Top();
  ASSERT_EQ(SetTimer(hwnd, 7, 10, nullptr), 7u);
  // Three ticks from one SetTimer show that it repeats.
  ASSERT_TRUE(PumpUntil([&] { return Recorder::Get().Count(WM_TIMER, hwnd) >= 3; }));
  for (const auto& r : Recorder::Get().log) {
    if (r.msg == WM_TIMER) {
      EXPECT_EQ(r.wParam, 7u);
    }
  }
  EXPECT_TRUE(KillTimer(hwnd, 7));
  EXPECT_FALSE(KillTimer(hwnd, 7));
  const int after = Recorder::Get().Count(WM_TIMER, hwnd);
  // Three periods of the 10 ms timer. A tick still queued or a timer still alive would raise the
  // count.
  Sleep(30);
  Pump();
  EXPECT_EQ(Recorder::Get().Count(WM_TIMER, hwnd), after);

  // Static because the timer procedure cannot capture, and reset for repeated runs.
  static std::atomic<int> calls{0};
  calls = 0;
  // Without a window the id passed in is ignored and a new one is returned, which KillTimer needs.
  const UINT_PTR id = SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR, DWORD) { ++calls; });
  ASSERT_NE(id, 0u);
  ASSERT_TRUE(PumpUntil([] { return calls >= 2; }));
  KillTimer(nullptr, id);
}

TEST_F(MessageQueue, GetMessageWakesForATimer) {
  HWND hwnd = Top();
  Pump();
  SetTimer(hwnd, 1, 30, nullptr);
  const DWORD start = GetTickCount();
  MSG msg{};
  while (GetMessageW(&msg, nullptr, 0, 0)) {
    // Dispatching matters for messages other than the timer too: a WM_PAINT left unpainted would
    // come back on each turn.
    DispatchMessageW(&msg);
    if (msg.message == WM_TIMER) break;
  }
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_TIMER));
  // A little under the 30 ms asked for, because the tick count is coarse.
  EXPECT_GE(GetTickCount() - start, 25u);
  KillTimer(hwnd, 1);
}

TEST_F(MessageQueue, TranslateTurnsKeysIntoCharactersNext) {
  HWND hwnd = Top();
  Pump();
  PostMessageW(hwnd, WM_KEYDOWN, 'A', 0);
  PostMessageW(hwnd, WM_USER, 0, 0);
  MSG msg{};
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_KEYDOWN));
  EXPECT_TRUE(TranslateMessage(&msg));
  // WM_USER was already waiting, yet the character comes first. It is a small 'a' because Shift is
  // not down.
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_CHAR));
  EXPECT_EQ(msg.wParam, static_cast<WPARAM>(u'a'));
  PostMessageW(hwnd, WM_KEYDOWN, VK_F5, 0);
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));  // WM_USER
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  // F5 has no character, so nothing is added and the result is false.
  EXPECT_FALSE(TranslateMessage(&msg));
}

TEST_F(MessageQueue, MsgWaitReturnsForInputOrObjects) {
  // Manual reset and not signalled, so the first wait can only time out.
  HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  EXPECT_EQ(MsgWaitForMultipleObjects(1, &event, FALSE, 10, QS_ALLINPUT), WAIT_TIMEOUT);
  PostThreadMessageW(GetCurrentThreadId(), WM_USER, 0, 0);
  // The index after the last handle stands for input; with one handle that is WAIT_OBJECT_0 + 1.
  EXPECT_EQ(MsgWaitForMultipleObjects(1, &event, FALSE, 1000, QS_ALLINPUT), WAIT_OBJECT_0 + 1);
  // Empties the queue, so that the next wait can only return for the event.
  Pump();
  SetEvent(event);
  EXPECT_EQ(MsgWaitForMultipleObjects(1, &event, FALSE, 1000, QS_ALLINPUT), WAIT_OBJECT_0);
  CloseHandle(event);
}

}  // namespace
}  // namespace z::test
