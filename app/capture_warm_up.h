// The cold work of a process's first capture, done on a thread of its own
// while the tool waits for the screen to settle: the screen read set up and
// paged in, the picture's memory made, the module of the format the capture
// will be saved in and the wait cursor loaded. It reads no pixel the capture
// keeps, so the picture is still the screen of the moment after the waits.
#pragma once

#include <thread>

class CaptureWarmUp {
 public:
  CaptureWarmUp();
  // Waits for the work to end: make the capture after this.
  ~CaptureWarmUp();
  CaptureWarmUp(const CaptureWarmUp&) = delete;
  CaptureWarmUp& operator=(const CaptureWarmUp&) = delete;

 private:
  std::thread worker_;
};
