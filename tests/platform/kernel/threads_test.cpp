/*
 * Exercises threads, their priorities, interlocked operations, critical sections and sleeping by
 * running real threads. A test passes its thread a pointer to state on its own stack, so it has to
 * wait for the thread to end before that state goes out of scope. Counters and flags that both
 * sides touch during the run are atomic; plain fields are read only after the wait. The timing
 * checks use bounds rather than exact times.
 */
#include "platform/kernel/errors.h"
#include "platform/kernel/sync.h"
#include "platform/kernel/threads.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace {

// State between a test and its Ticker thread; the thread runs until stop is set.
struct Shared {
  std::atomic<int> ticks{0};
  std::atomic<bool> stop{false};
  std::atomic<DWORD> seenId{0};
};

DWORD Ticker(LPVOID raw) {
  auto* s = static_cast<Shared*>(raw);
  s->seenId = GetCurrentThreadId();
  while (!s->stop) {
    ++s->ticks;
    // Besides pacing the loop, this is the wait at which a suspended Ticker comes to rest.
    Sleep(1);
  }
  return 17;
}

// Keeps the low 32 bits of the pointer-sized parameter, so 1234 passed in comes back as exit code
// 1234.
DWORD ReturnParameter(LPVOID raw) { return static_cast<DWORD>(reinterpret_cast<UINT_PTR>(raw)); }

TEST(Threads, RunAndReportTheirExitCode) {
  DWORD id = 0;
  HANDLE thread = CreateThread(nullptr, 0, ReturnParameter, reinterpret_cast<LPVOID>(UINT_PTR{1234}), 0, &id);
  ASSERT_NE(thread, nullptr);
  EXPECT_NE(id, 0u);
  EXPECT_NE(id, GetCurrentThreadId());
  EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  DWORD code = 0;
  ASSERT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, 1234u);
  EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_OBJECT_0);  // stays signalled
  EXPECT_TRUE(CloseHandle(thread));
}

// A thread-exit destructor that takes its time, as OpenSSL's does when it
// frees a thread's state after the start routine has returned. The pause
// only widens the window in which a waiter could run ahead of it.
std::atomic<bool> exitDestructorDone{false};

void SlowExitDestructor(void*) {
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // Set after the pause, so true means the destructor ran to its end.
  exitDestructorDone = true;
}

DWORD KeepsThreadExitState(LPVOID key) {
  // pthreads calls a key's destructor only for a non-null value; the key's own address serves as
  // one.
  pthread_setspecific(*static_cast<pthread_key_t*>(key), key);
  return 5;
}

TEST(Threads, AreSignaledOnlyOnceTheirThreadExitDestructorsHaveRun) {
  pthread_key_t key;
  ASSERT_EQ(pthread_key_create(&key, SlowExitDestructor), 0);
  HANDLE thread = CreateThread(nullptr, 0, KeepsThreadExitState, &key, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  EXPECT_TRUE(exitDestructorDone);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, 5u);
  EXPECT_TRUE(CloseHandle(thread));
  // Deleting a key runs no destructors and would keep pending ones from being called, so it has to
  // follow the thread's end.
  pthread_key_delete(key);
}

// SuspendThread and ResumeThread return the suspend count from before the call, and the thread
// runs only at 0. The counts here go 1 to 0 on the first resume, 0 to 1 to 2 on two suspends, then
// 2 to 1 to 0.
TEST(Threads, StartSuspendedAndStopAtTheirNextWait) {
  Shared shared;
  DWORD id = 0;
  HANDLE thread = CreateThread(nullptr, 64 * 1024, Ticker, &shared, CREATE_SUSPENDED, &id);
  ASSERT_NE(thread, nullptr);
  Sleep(50);
  EXPECT_EQ(shared.ticks, 0);  // not started
  DWORD code = 0;
  GetExitCodeThread(thread, &code);
  EXPECT_EQ(code, STILL_ACTIVE);
  // A thread that hasn't started is not signalled, so the wait runs out.
  EXPECT_EQ(WaitForSingleObject(thread, 20), WAIT_TIMEOUT);

  EXPECT_EQ(ResumeThread(thread), 1u);
  while (shared.ticks < 5) Sleep(1);
  EXPECT_EQ(shared.seenId, id);

  EXPECT_EQ(SuspendThread(thread), 0u);
  Sleep(30);  // it reaches its next Sleep and stops there
  int stopped = shared.ticks;
  Sleep(50);
  // One more tick is allowed, in case the thread had not yet come to rest when the count was
  // taken.
  EXPECT_LE(shared.ticks - stopped, 1);
  EXPECT_EQ(SuspendThread(thread), 1u);
  // Of two suspends only one is undone here, so it takes the next resume to let the thread run.
  EXPECT_EQ(ResumeThread(thread), 2u);
  EXPECT_EQ(ResumeThread(thread), 1u);
  while (shared.ticks < stopped + 5) Sleep(1);
  EXPECT_EQ(ResumeThread(thread), 0u);  // not suspended

  // Must come before the wait, since the Ticker loop has no other way out.
  shared.stop = true;
  EXPECT_EQ(WaitForSingleObject(thread, 5000), WAIT_OBJECT_0);
  GetExitCodeThread(thread, &code);
  EXPECT_EQ(code, 17u);
  CloseHandle(thread);
}

// go holds the thread back until its priority is set; policy and nice are plain because the test
// reads them after the thread has ended.
struct HostScheduling {
  std::atomic<bool> go{false};
  std::atomic<bool> measured{false};
  int policy = -1;
  int nice = 0;
};

DWORD MeasureOwnScheduling(LPVOID raw) {
  auto* s = static_cast<HostScheduling*>(raw);
  while (!s->go) Sleep(1);
  // On Linux an id of 0 means the calling thread, for the policy and for the nice value below.
  s->policy = sched_getscheduler(0);
  s->nice = getpriority(PRIO_PROCESS, 0);
  s->measured = true;
  return 0;
}

TEST(Threads, PrioritiesMapOntoNiceValuesAndSchedIdle) {
  // Expected nice values are relative to this, as the test may itself be started with a raised
  // one.
  const int base = getpriority(PRIO_PROCESS, 0);
  struct Case {
    int priority;
    int policy;
    // Added to the base and capped at 19, the highest nice value: base 0 with step 10 gives 10,
    // base 10 with step 15 gives 19. -1 skips the check.
    int niceStep;
  } cases[] = {
      {THREAD_PRIORITY_TIME_CRITICAL, SCHED_OTHER, 0}, {THREAD_PRIORITY_NORMAL, SCHED_OTHER, 0},
      {THREAD_PRIORITY_BELOW_NORMAL, SCHED_OTHER, 5},  {THREAD_PRIORITY_LOWEST, SCHED_OTHER, 10},
      {THREAD_PRIORITY_ABOVE_IDLE, SCHED_OTHER, 15},   {THREAD_PRIORITY_IDLE, SCHED_IDLE, -1},
  };
  for (const Case& c : cases) {
    HostScheduling seen;
    HANDLE thread = CreateThread(nullptr, 0, MeasureOwnScheduling, &seen, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    // Set while the thread still waits for go, so the measurement can't run ahead of it.
    EXPECT_TRUE(SetThreadPriority(thread, c.priority)) << c.priority;
    EXPECT_EQ(GetThreadPriority(thread), c.priority);
    seen.go = true;
    ASSERT_EQ(WaitForSingleObject(thread, 5000), WAIT_OBJECT_0);
    EXPECT_EQ(seen.policy, c.policy) << c.priority;
    if (c.niceStep >= 0) {
      EXPECT_EQ(seen.nice, std::min(base + c.niceStep, 19)) << c.priority;
    }
    // An ended thread's priority is only recorded: its host id may be reused.
    EXPECT_TRUE(SetThreadPriority(thread, THREAD_PRIORITY_NORMAL));
    CloseHandle(thread);
  }
  EXPECT_EQ(sched_getscheduler(0), SCHED_OTHER);  // the caller's own stays
  EXPECT_EQ(getpriority(PRIO_PROCESS, 0), base);
}

TEST(Threads, RefuseBadPriorities) {
  EXPECT_EQ(GetThreadPriority(GetCurrentThread()), THREAD_PRIORITY_NORMAL);
  EXPECT_FALSE(SetThreadPriority(GetCurrentThread(), 8));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(GetThreadPriority(reinterpret_cast<HANDLE>(0x4321)), THREAD_PRIORITY_ERROR_RETURN);
  // Closing the current thread's handle succeeds.
  EXPECT_TRUE(CloseHandle(GetCurrentThread()));
}

TEST(Threads, RefuseBadHandles) {
  DWORD code;
  EXPECT_FALSE(GetExitCodeThread(reinterpret_cast<HANDLE>(0x4321), &code));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  // Failure is all bits set, because 0 is a valid earlier suspend count.
  EXPECT_EQ(ResumeThread(nullptr), 0xFFFFFFFFu);
  // Without a start routine there is nothing to run, so no handle is returned.
  EXPECT_EQ(CreateThread(nullptr, 0, nullptr, nullptr, 0, nullptr), nullptr);
}

// Four threads add 10000 each to two counters, one by interlocked calls and one under the critical
// section. A lost update in either would leave it below 40000.
TEST(Threads, InterlockedOperationsAndCriticalSections) {
  LONG volatile counter = 0;
  LONG plain = 0;
  CRITICAL_SECTION section;
  InitializeCriticalSection(&section);
  struct Work {
    LONG volatile* counter;
    LONG* plain;
    CRITICAL_SECTION* section;
  } work{&counter, &plain, &section};
  // The lambda captures nothing, which lets it convert to a plain start routine; all it needs
  // comes through Work.
  auto body = [](LPVOID raw) -> DWORD {
    auto* w = static_cast<Work*>(raw);
    for (int i = 0; i < 10000; ++i) {
      InterlockedIncrement(w->counter);
      EnterCriticalSection(w->section);
      // The owner may enter again, but each enter needs its own leave before another thread gets
      // in.
      EnterCriticalSection(w->section);  // recursive
      ++*w->plain;
      LeaveCriticalSection(w->section);
      LeaveCriticalSection(w->section);
    }
    return 0;
  };
  HANDLE threads[4];
  for (HANDLE& t : threads) t = CreateThread(nullptr, 0, body, &work, 0, nullptr);
  // TRUE waits for all four threads, so both totals are final.
  EXPECT_EQ(WaitForMultipleObjects(4, threads, TRUE, 10000), WAIT_OBJECT_0);
  for (HANDLE t : threads) CloseHandle(t);
  EXPECT_EQ(counter, 40000);
  EXPECT_EQ(plain, 40000);
  DeleteCriticalSection(&section);

  // Exchange, compare-exchange and exchange-add return the old value, decrement the new one. The
  // counter goes to 5, stays 5 because 4 doesn't match, becomes 9, then 8, then 10.
  EXPECT_EQ(InterlockedExchange(&counter, 5), 40000);
  EXPECT_EQ(InterlockedCompareExchange(&counter, 9, 4), 5);
  EXPECT_EQ(InterlockedCompareExchange(&counter, 9, 5), 5);
  EXPECT_EQ(InterlockedDecrement(&counter), 8);
  EXPECT_EQ(InterlockedExchangeAdd(&counter, 2), 8);
  EXPECT_EQ(counter, 10);
}

TEST(Threads, TryEnterFailsWhileAnotherThreadOwns) {
  CRITICAL_SECTION section;
  InitializeCriticalSection(&section);
  EnterCriticalSection(&section);
  // Starts as TRUE so that FALSE must come from the attempt.
  std::atomic<BOOL> got{TRUE};
  // Tried on another thread because the owner could simply enter again; the join ends the attempt
  // while the section is still held.
  std::thread([&] { got = TryEnterCriticalSection(&section); }).join();
  EXPECT_FALSE(got);
  LeaveCriticalSection(&section);
  std::thread([&] {
    got = TryEnterCriticalSection(&section);
    // Only the thread that entered may leave, so it does so before it ends.
    if (got) LeaveCriticalSection(&section);
  }).join();
  EXPECT_TRUE(got);
  DeleteCriticalSection(&section);
}

TEST(Time, SleepsAndCountsTicks) {
  DWORD start = GetTickCount();
  auto begin = std::chrono::steady_clock::now();
  Sleep(0);
  Sleep(30);
  auto slept = std::chrono::steady_clock::now() - begin;
  EXPECT_GE(slept, std::chrono::milliseconds(30));
  // Unsigned subtraction stays right even if the tick count wraps to 0 in between.
  EXPECT_GE(GetTickCount() - start, 29u);
}

}  // namespace
