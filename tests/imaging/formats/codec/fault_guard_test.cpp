// The fault guard in this process: exceptions and signals inside a guard
// become IMGERR_INTERNAL; handlers are put back; outside a guard a fault
// keeps its usual effect. Real processor faults inside a separately built
// codec module are in the registry tests.
#include <gtest/gtest.h>

#include <pthread.h>

#include <csignal>
#include <cstring>
#include <stdexcept>
#include <thread>
#include <vector>

#include "imaging/formats/codec/fault_guard.h"

namespace {

TEST(FaultGuard, ResultsPassThrough) {
  EXPECT_EQ(Guarded([] { return 0; }), 0);
  EXPECT_EQ(Guarded([] { return IMGERR_CORRUPT; }), IMGERR_CORRUPT);
  int calls = 0;
  EXPECT_EQ(Guarded([&] { ++calls; }), 0);
  EXPECT_EQ(calls, 1);
}

TEST(FaultGuard, ExceptionsBecomeInternal) {
  EXPECT_EQ(Guarded([]() -> int { throw std::runtime_error("x"); }), IMGERR_INTERNAL);
  EXPECT_EQ(Guarded([]() -> int { throw 42; }), IMGERR_INTERNAL);
}

TEST(FaultGuard, SignalsBecomeInternal) {
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL}) {
    EXPECT_EQ(Guarded([sig] { return raise(sig); }), IMGERR_INTERNAL) << sig;
  }
}

TEST(FaultGuard, GuardsNest) {
  int inner = -1;
  int outer = Guarded([&] {
    inner = Guarded([] { return raise(SIGSEGV); });
    return 5;
  });
  EXPECT_EQ(inner, IMGERR_INTERNAL);
  EXPECT_EQ(outer, 5);
}

// The C library adds a flag of its own whenever a handler is installed.
bool SameAction(const struct sigaction& a, const struct sigaction& b) {
  const int meaningful = SA_SIGINFO | SA_ONSTACK | SA_RESTART | SA_NODEFER | SA_RESETHAND;
  return a.sa_handler == b.sa_handler && (a.sa_flags & meaningful) == (b.sa_flags & meaningful);
}

TEST(FaultGuard, PreviousHandlersAreRestored) {
  struct sigaction before[4], after[4];
  const int signals[4] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL};
  for (int i = 0; i < 4; ++i) sigaction(signals[i], nullptr, &before[i]);
  Guarded([] { return raise(SIGSEGV); });
  for (int i = 0; i < 4; ++i) {
    sigaction(signals[i], nullptr, &after[i]);
    EXPECT_TRUE(SameAction(before[i], after[i])) << signals[i];
  }
}

TEST(FaultGuardDeathTest, FaultsOutsideAGuardKeepTheirEffect) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        Guarded([] { return raise(SIGSEGV); });
        raise(SIGSEGV);
      },
      "");
}

TEST(FaultGuard, ThreadsHaveTheirOwnGuards) {
  std::vector<std::thread> threads;
  std::vector<int> results(8, 0);
  for (int i = 0; i < 8; ++i) {
    threads.emplace_back([&results, i] {
      for (int k = 0; k < 200; ++k) {
        int r = Guarded([i, k] { return (i + k) % 2 ? raise(SIGSEGV) : 7; });
        if (r != ((i + k) % 2 ? IMGERR_INTERNAL : 7)) results[i] = -1;
      }
      if (results[i] == 0) results[i] = 1;
    });
  }
  for (auto& t : threads) t.join();
  for (int r : results) EXPECT_EQ(r, 1);
}

__attribute__((noinline)) int Deep(int n) {
  volatile char frame[512];
  frame[0] = static_cast<char>(n);
  return n < 0 ? 0 : Deep(n + 1) + frame[0];
}

// Overflowing the stack faults where no stack is left for a handler: the
// guard's alternate stack is what lets it recover.
TEST(FaultGuard, StackOverflowIsCaught) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, 256 * 1024);
  static int result;
  result = 0;
  pthread_t thread;
  ASSERT_EQ(pthread_create(
                &thread, &attr,
                [](void*) -> void* {
                  result = Guarded([] { return Deep(0); });
                  return nullptr;
                },
                nullptr),
            0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
  EXPECT_EQ(result, IMGERR_INTERNAL);
}

}  // namespace
