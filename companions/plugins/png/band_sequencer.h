// Bands of work taken by several threads and handed on strictly in order:
// a band is handed out only while it is fewer than `window` bands ahead of
// the oldest one not yet delivered (so band b may use slot b % window), and
// each finished band is delivered by whichever thread finds it next in line,
// outside the lock, so that delivering overlaps the others' work.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

class BandSequencer {
 public:
  BandSequencer(int count, int window) : count_(count), window_(window), done_(static_cast<std::size_t>(window)) {}

  // The next band to work on (waiting for a free slot); -1 when none is left
  // or the run has stopped.
  int Take();
  // Band `band` is done. Delivers it, and the bands done after it, through
  // deliver(band) when they are next in line; a false answer stops the run.
  void Finish(int band, const std::function<bool(int)>& deliver);
  // No band is handed out or delivered any more.
  void Stop();
  bool AllDelivered();

 private:
  char& DoneFlag(int band) { return done_[static_cast<std::size_t>(band % window_)]; }

  std::mutex lock_;
  std::condition_variable changed_;
  const int count_;
  const int window_;
  int taken_ = 0;
  int delivered_ = 0;
  bool delivering_ = false;
  bool stopped_ = false;
  std::vector<char> done_;
};
