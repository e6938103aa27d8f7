// Internal to the kernel layer: objects a thread can wait for, and the
// per-thread state behind waits, sleeps and suspension.
//
// One lock (WaitLock) guards every object's signal state. A waiting thread
// registers its wake descriptor (an eventfd) with each object it waits for
// and polls it; signalling an object writes to the descriptors of its
// waiters. Polling a descriptor lets a message wait include the display
// connection as well.
#pragma once

#include "platform/kernel/kobject.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace z::kernel {

std::mutex& WaitLock();

// What the layer knows of one host thread (created by CreateThread or not).
struct ThreadState {
  ThreadState();
  ~ThreadState();
  ThreadState(const ThreadState&) = delete;
  ThreadState& operator=(const ThreadState&) = delete;

  void Wake() const;   // makes its poll return
  void Drain() const;  // after a poll returned
  // The host's id, once the thread has stored it: a new thread does so first.
  DWORD WaitForId() const;

  int wakeFd = -1;
  std::atomic<DWORD> id{0};
  int suspendCount = 0;  // under WaitLock
  int priority = 3;      // under WaitLock
};

// The calling thread's state, made on first use.
const std::shared_ptr<ThreadState>& CurrentThreadState();
// For a thread the layer starts: makes state the calling thread's own.
void AdoptThreadState(std::shared_ptr<ThreadState> state);
// Returns when the calling thread is not suspended (at once if it is not).
void BlockWhileSuspended();

class Waitable : public KernelObject {
 public:
  using KernelObject::KernelObject;

  // Under WaitLock.
  bool SignaledLocked() const { return signaled_; }
  void SetSignaledLocked(bool signaled);
  // A wait was satisfied by this object: automatic-reset events clear.
  virtual void ConsumeLocked() {}

  void AddWaiterLocked(ThreadState* waiter) { waiters_.push_back(waiter); }
  void RemoveWaiterLocked(ThreadState* waiter);

 private:
  bool signaled_ = false;
  std::vector<ThreadState*> waiters_;
};

// The waitable object of a handle (events, threads, processes), or null with
// ERROR_INVALID_HANDLE. GetCurrentThread's pseudo handle is not waitable.
std::shared_ptr<Waitable> FindWaitable(HANDLE handle);

// The wait behind the public calls. Returns the index of the satisfying
// object (0 for waitAll), objects.size() when fd became readable,
// WAIT_TIMEOUT on time-out.
DWORD WaitForObjects(const std::vector<std::shared_ptr<Waitable>>& objects, bool waitAll,
                     DWORD milliseconds, int fd);

}  // namespace z::kernel
