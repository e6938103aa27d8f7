/*
 * Blocks threads until kernel objects are signaled, a descriptor is readable or time runs out.
 * WaitForObjects tests the objects under WaitLock, registers the thread's state with them, then
 * sleeps in poll() without the lock. SetSignaledLocked writes to the eventfd of each registered
 * waiter, which sends it round the loop to test again. A wake is only a hint: the state guarded by
 * WaitLock decides. Suspension uses the same descriptor, with suspendCount as its condition.
 */
#include "platform/kernel/waitable.h"

#include "platform/kernel/errors.h"
#include "platform/kernel/sync.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>

namespace z::kernel {
namespace {

using Clock = std::chrono::steady_clock;

thread_local std::shared_ptr<ThreadState> current_thread;

// Milliseconds left until deadline for poll(): -1 for no deadline.
int PollTimeout(bool infinite, Clock::time_point deadline) {
  if (infinite) return -1;
  // Rounds up so that 0.4 ms left polls for 1 ms; rounding down to 0 would spin until the
  // deadline.
  auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
  // A passed deadline gives 0, not a negative value that poll() takes as endless. A wait cut at
  // 2^30 ms goes on in the caller's loop.
  return static_cast<int>(std::clamp<long long>(left, 0, 1 << 30));
}

// Polls the thread's wake descriptor and fd; true when fd is readable.
bool PollWake(const ThreadState& self, int fd, int timeout) {
  pollfd fds[2] = {{self.wakeFd, POLLIN, 0}, {fd, POLLIN, 0}};
  int n = poll(fds, fd >= 0 ? 2 : 1, timeout);
  if (n > 0 && (fds[0].revents & POLLIN)) self.Drain();
  return n > 0 && fd >= 0 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR));
}

// Under WaitLock: the satisfied index, or -1.
long SatisfiedLocked(const std::vector<std::shared_ptr<Waitable>>& objects, bool waitAll) {
  if (waitAll) {
    // Test all before consuming any, so a failed wait for all leaves every object untouched.
    for (const auto& o : objects) {
      if (!o->SignaledLocked()) return -1;
    }
    for (const auto& o : objects) o->ConsumeLocked();
    return 0;
  }
  for (std::size_t i = 0; i < objects.size(); ++i) {
    if (objects[i]->SignaledLocked()) {
      objects[i]->ConsumeLocked();
      return static_cast<long>(i);
    }
  }
  return -1;
}

}  // namespace

std::mutex& WaitLock() {
  static std::mutex* lock = new std::mutex;  // used by threads up to the process's end
  return *lock;
}

ThreadState::ThreadState() : wakeFd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

ThreadState::~ThreadState() {
  if (wakeFd >= 0) close(wakeFd);
}

void ThreadState::Wake() const {
  std::uint64_t one = 1;
  // The eventfd keeps its count, so a wake sent before the thread reaches poll() still ends that
  // poll.
  [[maybe_unused]] ssize_t n = write(wakeFd, &one, sizeof one);
}

DWORD ThreadState::WaitForId() const {
  DWORD value;
  while ((value = id.load()) == 0) id.wait(0);
  return value;
}

void ThreadState::Drain() const {
  std::uint64_t count;
  // One read resets the count to zero, however many wakes had added up.
  [[maybe_unused]] ssize_t n = read(wakeFd, &count, sizeof count);
}

const std::shared_ptr<ThreadState>& CurrentThreadState() {
  if (!current_thread) {
    current_thread = std::make_shared<ThreadState>();
    current_thread->id = static_cast<DWORD>(gettid());
  }
  return current_thread;
}

void AdoptThreadState(std::shared_ptr<ThreadState> state) { current_thread = std::move(state); }

void BlockWhileSuspended() {
  const ThreadState& self = *CurrentThreadState();
  std::unique_lock lock(WaitLock());
  while (self.suspendCount > 0) {
    // Released while asleep, so another thread can take WaitLock and change suspendCount.
    lock.unlock();
    PollWake(self, -1, -1);
    lock.lock();
  }
}

void Waitable::SetSignaledLocked(bool signaled) {
  signaled_ = signaled;
  if (!signaled) return;
  for (ThreadState* waiter : waiters_) waiter->Wake();
}

void Waitable::RemoveWaiterLocked(ThreadState* waiter) {
  auto it = std::find(waiters_.begin(), waiters_.end(), waiter);
  if (it != waiters_.end()) waiters_.erase(it);
}

std::shared_ptr<Waitable> FindWaitable(HANDLE handle) {
  std::shared_ptr<KernelObject> object = FindHandle(handle);
  if (!object) return nullptr;
  switch (object->kind()) {
    case ObjectKind::Event:
    case ObjectKind::Thread:
    case ObjectKind::Process:
      return std::static_pointer_cast<Waitable>(object);
    default:
      SetLastError(ERROR_INVALID_HANDLE);
      return nullptr;
  }
}

DWORD WaitForObjects(const std::vector<std::shared_ptr<Waitable>>& objects, bool waitAll,
                     DWORD milliseconds, int fd) {
  BlockWhileSuspended();
  ThreadState* self = CurrentThreadState().get();
  const bool infinite = milliseconds == INFINITE;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
  for (;;) {
    {
      std::lock_guard guard(WaitLock());
      // Tested before the deadline, so a time-out of 0 still takes an object that is already
      // signaled.
      long index = SatisfiedLocked(objects, waitAll);
      if (index >= 0) return static_cast<DWORD>(index);
      if (!infinite && Clock::now() >= deadline) return WAIT_TIMEOUT;
      // Same lock scope as the test: no signal can fall between testing and registering.
      for (const auto& o : objects) o->AddWaiterLocked(self);
    }
    bool fdReady = PollWake(*self, fd, PollTimeout(infinite, deadline));
    {
      std::lock_guard guard(WaitLock());
      // The waiter lists hold raw pointers, so they are cleared before any return that follows
      // registration.
      for (const auto& o : objects) o->RemoveWaiterLocked(self);
    }
    if (fdReady) return static_cast<DWORD>(objects.size());
    BlockWhileSuspended();
  }
}

}  // namespace z::kernel
