/*
 * Hands out band numbers within a sliding window and moves the window on as bands are delivered in
 * order, waking threads that wait in Take. Each band taken must reach Finish, or the later ones
 * are held back until Stop.
 */
#include "companions/plugins/png/band_sequencer.h"

int BandSequencer::Take() {
  std::unique_lock<std::mutex> hold(lock_);
  changed_.wait(hold, [this] { return stopped_ || taken_ == count_ || taken_ < delivered_ + window_; });
  if (stopped_ || taken_ == count_) return -1;
  return taken_++;
}

void BandSequencer::Finish(int band, const std::function<bool(int)>& deliver) {
  std::unique_lock<std::mutex> hold(lock_);
  DoneFlag(band) = true;
  // One thread delivers at a time; the others leave their bands to it.
  while (!delivering_ && !stopped_ && delivered_ < count_ && DoneFlag(delivered_)) {
    delivering_ = true;
    const int next = delivered_;
    hold.unlock();
    const bool ok = deliver(next);
    hold.lock();
    delivering_ = false;
    // Cleared before the lock is released, because band next + window_ shares this flag.
    DoneFlag(next) = false;
    ++delivered_;
    if (!ok) stopped_ = true;
    changed_.notify_all();
  }
}

void BandSequencer::Stop() {
  const std::lock_guard<std::mutex> hold(lock_);
  stopped_ = true;
  changed_.notify_all();
}

bool BandSequencer::AllDelivered() {
  const std::lock_guard<std::mutex> hold(lock_);
  return !stopped_ && delivered_ == count_;
}
