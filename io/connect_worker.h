// Internet connects on a worker thread that the caller waits for at most a
// time-out. The host cannot stop a thread from outside, so a worker that
// overruns is abandoned instead: the job it works on is shared with the
// caller and reference-counted, the caller lets go of it at the time-out,
// and the worker closes whatever its late connect opened and ends by
// itself. The internet client's own connect and receive time-outs bound how
// long an abandoned worker runs on.
#pragma once

#include <memory>

#include "platform/kernel/types.h"

// The user agent every connect of the library names.
constexpr char16_t kInternetAgent[] = u"Zerko HTTP Agent";

class ConnectJob {
 public:
  virtual ~ConnectJob() = default;
  // On the worker: connect and keep the results in the job.
  virtual void Run() = 0;
  // On the worker, when the caller stopped waiting before Run ended:
  // close what Run opened.
  virtual void Discard() = 0;

  DWORD error = 0;  // the worker's last error when Run failed
};

// Runs job->Run on a worker thread and waits up to timeoutMs. True when Run
// ended in time (its results are then the caller's, and the worker's last
// error becomes the caller's); false on time-out (ERROR_INTERNET_TIMEOUT),
// after which the job belongs to the worker alone.
bool RunConnectJob(const std::shared_ptr<ConnectJob>& job, DWORD timeoutMs);

// Workers that have not ended yet, abandoned ones included.
int RunningConnectWorkers();
