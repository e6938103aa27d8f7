// WorkerThread: the start-up handshake, bodies, the message loop with idle
// processing, suspension and host priorities.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>

#include "io/threads/worker_thread.h"

namespace {

// What a body leaves for the test to read. The event is a manual-reset one, so it stays signalled
// once the body has run, however late the test starts to wait.
struct BodyRecord {
  HANDLE ran = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::atomic<int> nice{0};
  ~BodyRecord() { CloseHandle(ran); }
};

void RecordBody(UINT_PTR data) {
  auto* record = reinterpret_cast<BodyRecord*>(data);
  // Stored before the event is set, so a test that has seen the event reads the finished value. On
  // Linux this call gives the nice value of the calling thread, not of the whole process.
  record->nice = getpriority(PRIO_PROCESS, 0);
  SetEvent(record->ran);
}

// Waits (bounded) until the worker's thread has ended its body.
bool WaitUntilIdle(WorkerThread& worker) {
  // ThreadId drops to 0 when the thread is through; 5000 sleeps of at least 1 ms keep a stuck
  // worker from hanging the test.
  for (int i = 0; i < 5000 && worker.ThreadId() != 0; ++i) Sleep(1);
  return worker.ThreadId() == 0;
}

TEST(WorkerThread, BodyThatReturnsAtOnceEndsTheThread) {
  WorkerThread worker;
  BodyRecord record;
  ASSERT_TRUE(worker.Start(0, RecordBody, reinterpret_cast<UINT_PTR>(&record), THREAD_PRIORITY_NORMAL));
  EXPECT_EQ(WaitForSingleObject(record.ran, 5000), WAIT_OBJECT_0);
  EXPECT_TRUE(WaitUntilIdle(worker));
  worker.Stop();  // only closes the handles
  EXPECT_EQ(worker.ThreadHandle(), nullptr);
  // Start may be called again.
  BodyRecord again;
  ASSERT_TRUE(worker.Start(0, RecordBody, reinterpret_cast<UINT_PTR>(&again), THREAD_PRIORITY_NORMAL));
  EXPECT_EQ(WaitForSingleObject(again.ran, 5000), WAIT_OBJECT_0);
}

TEST(WorkerThread, PriorityReachesTheHostThread) {
  // Priorities are steps above the test's own nice value, capped at 19: from 0 the lowest priority
  // gives 10, from 15 it gives 19 and not 25.
  const int base = getpriority(PRIO_PROCESS, 0);
  const struct {
    int priority;
    int niceStep;
  } cases[] = {{THREAD_PRIORITY_NORMAL, 0}, {THREAD_PRIORITY_LOWEST, 10}};
  for (const auto& c : cases) {
    WorkerThread worker;
    BodyRecord record;
    ASSERT_TRUE(worker.Start(0, RecordBody, reinterpret_cast<UINT_PTR>(&record), c.priority));
    ASSERT_EQ(WaitForSingleObject(record.ran, 5000), WAIT_OBJECT_0);
    EXPECT_EQ(record.nice, std::min(base + c.niceStep, 19)) << c.priority;
  }
}

TEST(WorkerThread, SuspendedStartLeavesTheBodyWaitingUntilResumed) {
  WorkerThread worker;
  BodyRecord record;
  ASSERT_TRUE(worker.Start(CREATE_SUSPENDED, RecordBody, reinterpret_cast<UINT_PTR>(&record),
                           THREAD_PRIORITY_NORMAL));
  EXPECT_EQ(WaitForSingleObject(record.ran, 200), WAIT_TIMEOUT);
  // ResumeThread returns the earlier suspend count; 1 means that this call sets the thread going.
  EXPECT_EQ(ResumeThread(worker.ThreadHandle()), 1u);
  EXPECT_EQ(WaitForSingleObject(record.ran, 5000), WAIT_OBJECT_0);
}

// Its zero from OnThreadStart turns the start down, which Start must report to its caller.
class RefusingThread : public WorkerThread {
 public:
  BOOL OnThreadStart() override { return 0; }
};

TEST(WorkerThread, ThreadThatRefusesToStartLeavesTheObjectIdle) {
  RefusingThread worker;
  BodyRecord record;
  EXPECT_FALSE(worker.Start(0, RecordBody, reinterpret_cast<UINT_PTR>(&record), THREAD_PRIORITY_NORMAL));
  EXPECT_EQ(worker.ThreadHandle(), nullptr);
  EXPECT_EQ(worker.ThreadId(), 0u);
  // A wait of 0 ms just polls the event: the body must not have run.
  EXPECT_EQ(WaitForSingleObject(record.ran, 0), WAIT_TIMEOUT);
}

// A loop thread that reports its messages and its end.
class LoopThread : public WorkerThread {
 public:
  // An auto-reset event, so a wait that succeeds uses up the signal.
  LoopThread() : seen(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}
  // Stops the thread here and not in the base class, because the thread calls this class's
  // overrides and uses its event. Both would be gone by the time the base destructor runs.
  ~LoopThread() override {
    Stop();
    CloseHandle(seen);
  }
  LRESULT OnThreadMessage(UINT message, WPARAM first, LPARAM) override {
    lastMessage = message;
    lastFirst = first;
    SetEvent(seen);
    return 0;
  }
  DWORD OnThreadExit() override {
    exited = true;
    return 5;
  }
  HANDLE seen;
  std::atomic<UINT> lastMessage{0};
  std::atomic<WPARAM> lastFirst{0};
  std::atomic<bool> exited{false};
};

TEST(WorkerThread, MessageLoopPassesThreadMessagesAndEndsOnStop) {
  LoopThread worker;
  ASSERT_TRUE(worker.Start(0, nullptr, 0, THREAD_PRIORITY_NORMAL));
  const DWORD id = worker.ThreadId();
  ASSERT_NE(id, 0u);
  // It is queued ahead of WM_APP + 1, so the loop has dealt with it by the time that message is
  // reported.
  ASSERT_TRUE(PostThreadMessageW(id, 0x36A, 1, 0));  // never handed on
  ASSERT_TRUE(PostThreadMessageW(id, WM_APP + 1, 42, 0));
  ASSERT_EQ(WaitForSingleObject(worker.seen, 5000), WAIT_OBJECT_0);
  EXPECT_EQ(worker.lastMessage, WM_APP + 1u);
  EXPECT_EQ(worker.lastFirst, 42u);
  // The quit message ends the loop; the thread's exit code is OnThreadExit's.
  ASSERT_TRUE(PostThreadMessageW(id, WM_QUIT, 0, 0));
  ASSERT_EQ(WaitForSingleObject(worker.ThreadHandle(), 5000), WAIT_OBJECT_0);
  DWORD code = 0;
  ASSERT_TRUE(GetExitCodeThread(worker.ThreadHandle(), &code));
  EXPECT_EQ(code, 5u);
  EXPECT_TRUE(worker.exited);
  EXPECT_EQ(worker.ThreadId(), 0u);
  worker.Stop();
  EXPECT_EQ(worker.ThreadHandle(), nullptr);
}

TEST(WorkerThread, StopEndsARunningLoop) {
  LoopThread worker;
  ASSERT_TRUE(worker.Start(0, nullptr, 0, THREAD_PRIORITY_NORMAL));
  // No wait follows, so Stop must not return before the thread has run OnThreadExit and cleared
  // its id.
  worker.Stop();
  EXPECT_TRUE(worker.exited);
  EXPECT_EQ(worker.ThreadId(), 0u);
}

// Exposes the idle routines for calls on the test's own thread.
class IdleProbe : public WorkerThread {
 public:
  using WorkerThread::OnIdle;
  using WorkerThread::WantsIdle;
  // Sets the window directly, so OnIdle can be tried without a running loop.
  void SetMainWindow(HWND window) { mainWindow_ = window; }
};

// Global because a window procedure is a plain function with no object to count in.
std::atomic<int> idleUpdates{0};

LRESULT CountIdleUpdates(HWND window, UINT message, WPARAM first, LPARAM second) {
  if (message == 0x363 && first == 1) ++idleUpdates;
  return DefWindowProcW(window, message, first, second);
}

TEST(WorkerThread, OnIdleUpdatesAVisibleMainWindowOncePerIdlePeriod) {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = CountIdleUpdates;
  windowClass.lpszClassName = u"IdleProbeWindow";
  ASSERT_NE(RegisterClassW(&windowClass), 0);
  HWND window = CreateWindowExW(0, u"IdleProbeWindow", u"idle", WS_POPUP | WS_VISIBLE, 0, 0, 40, 40,
                                nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  IdleProbe probe;
  probe.SetMainWindow(window);
  idleUpdates = 0;
  // The test pumps no messages, so the update must have reached the window procedure by the time
  // OnIdle returns. Counts 0 and -1 each add one update, count 1 adds none, and a hidden window
  // gets none even at 0.
  EXPECT_FALSE(probe.OnIdle(0));
  EXPECT_EQ(idleUpdates, 1);
  EXPECT_TRUE(probe.OnIdle(-1));
  EXPECT_EQ(idleUpdates, 2);  // count -1 also starts a period, and asks for more
  EXPECT_FALSE(probe.OnIdle(1));
  EXPECT_EQ(idleUpdates, 2);
  ShowWindow(window, SW_HIDE);
  EXPECT_FALSE(probe.OnIdle(0));
  EXPECT_EQ(idleUpdates, 2);
  DestroyWindow(window);
}

TEST(WorkerThread, WhichMessagesStartAnIdlePeriod) {
  IdleProbe probe;
  MSG move{};
  move.message = WM_MOUSEMOVE;
  move.pt = {5, 7};
  // WantsIdle remembers the last mouse point, so a move counts only when the point differs: {5, 7}
  // does, its repeat does not, {6, 7} does again.
  EXPECT_TRUE(probe.WantsIdle(&move));
  EXPECT_FALSE(probe.WantsIdle(&move));  // same point again
  move.pt = {6, 7};
  EXPECT_TRUE(probe.WantsIdle(&move));
  const struct {
    UINT message;
    BOOL wants;
  } cases[] = {{WM_PAINT, 0}, {0x118, 0}, {0x3FC, 0}, {WM_KEYDOWN, 1}, {WM_APP, 1}};
  for (const auto& c : cases) {
    MSG message{};
    message.message = c.message;
    EXPECT_EQ(probe.WantsIdle(&message), c.wants) << c.message;
  }
}

}  // namespace
