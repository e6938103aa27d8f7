#include "io/connect_worker.h"

#include <atomic>
#include <mutex>

#include "platform/internet/internet.h"
#include "platform/kernel/errors.h"
#include "platform/kernel/sync.h"
#include "platform/kernel/threads.h"

namespace {

std::atomic<int> runningWorkers{0};

// What the caller and the worker share; each holds one reference.
struct WorkerBlock {
  std::shared_ptr<ConnectJob> job;
  std::mutex lock;
  bool finished = false;   // under lock: Run ended while the caller waited
  bool abandoned = false;  // under lock: the caller stopped waiting
};

DWORD WorkerMain(LPVOID parameter) {
  // The worker's own reference, handed over through the heap.
  auto* handed = static_cast<std::shared_ptr<WorkerBlock>*>(parameter);
  std::shared_ptr<WorkerBlock> block = std::move(*handed);
  delete handed;
  block->job->Run();
  {
    std::lock_guard hold(block->lock);
    if (block->abandoned) {
      block->job->Discard();
    } else {
      block->finished = true;
    }
  }
  block.reset();  // the last use of anything shared
  runningWorkers.fetch_sub(1);
  return 0;
}

}  // namespace

bool RunConnectJob(const std::shared_ptr<ConnectJob>& job, DWORD timeoutMs) {
  auto block = std::make_shared<WorkerBlock>();
  block->job = job;
  auto* handed = new std::shared_ptr<WorkerBlock>(block);
  runningWorkers.fetch_add(1);
  HANDLE thread = CreateThread(nullptr, 0, WorkerMain, handed, 0, nullptr);
  if (thread == nullptr) {
    runningWorkers.fetch_sub(1);
    delete handed;
    return false;
  }
  WaitForSingleObject(thread, timeoutMs);
  CloseHandle(thread);
  std::lock_guard hold(block->lock);
  if (!block->finished) {
    block->abandoned = true;
    SetLastError(ERROR_INTERNET_TIMEOUT);
    return false;
  }
  SetLastError(job->error);
  return true;
}

int RunningConnectWorkers() { return runningWorkers.load(); }
