/*
 * Threads about to return queue their own id with a callback, and one background thread joins them
 * in arrival order, running each callback after its join. A mutex guards the queue they share.
 * ReapWhenEnded needs ReaperRunning to have returned true first.
 */
#include "platform/kernel/thread_reaper.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <utility>

namespace z::kernel {

namespace {

struct Ended {
  pthread_t host;
  std::function<void()> then;
};

// One thread for the process, started on first use and never ended: it
// waits for threads that have returned and joins them in turn.
class Reaper {
 public:
  static Reaper* Get() {
    // Initialised once, so a failed start stays null for the life of the process.
    static Reaper* const reaper = Start();
    return reaper;
  }

  void Hand(Ended ended) {
    {
      std::lock_guard hold(lock_);
      ended_.push_back(std::move(ended));
    }
    more_.notify_one();
  }

 private:
  static Reaper* Start() {
    auto* reaper = new Reaper;
    pthread_t id;
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    const bool started = pthread_create(&id, &attributes, Run, reaper) == 0;
    pthread_attr_destroy(&attributes);
    if (started) return reaper;
    delete reaper;
    return nullptr;
  }

  static void* Run(void* self) {
    auto* reaper = static_cast<Reaper*>(self);
    for (;;) {
      // Next releases the lock on return, so other threads can still queue while the join blocks.
      Ended ended = reaper->Next();
      pthread_join(ended.host, nullptr);
      ended.then();
    }
  }

  Ended Next() {
    std::unique_lock hold(lock_);
    // The predicate also catches entries queued before this wait began, whose notification has
    // already passed.
    more_.wait(hold, [this] { return !ended_.empty(); });
    Ended ended = std::move(ended_.front());
    ended_.pop_front();
    return ended;
  }

  std::mutex lock_;
  std::condition_variable more_;
  std::deque<Ended> ended_;
};

}  // namespace

bool ReaperRunning() { return Reaper::Get() != nullptr; }

void ReapWhenEnded(pthread_t host, std::function<void()> then) { Reaper::Get()->Hand({host, std::move(then)}); }

}  // namespace z::kernel
