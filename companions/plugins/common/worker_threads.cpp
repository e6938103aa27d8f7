/*
 * Shares numbered tasks among the calling thread and its helpers through one atomic counter. Each
 * thread takes the next number when it finishes its last task, so the tasks may run in any order
 * and at the same time. RunTasks owns the queue and waits for its helpers before returning.
 */
#include "companions/plugins/common/worker_threads.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "platform/kernel/handles.h"
#include "platform/kernel/sync.h"
#include "platform/kernel/threads.h"

namespace {

struct TaskQueue {
  void (*task)(void*, int);
  void* context;
  int count;
  std::atomic<int> next{0};
};

DWORD WorkOnTasks(LPVOID queue) {
  auto* q = static_cast<TaskQueue*>(queue);
  // The atomic increment gives each index to one thread; next may run past count, which ends the
  // loop.
  for (int i = q->next++; i < q->count; i = q->next++) q->task(q->context, i);
  return 0;
}

// The processors this process may run on: under taskset or a container's
// limit that is fewer than the machine has.
int UsableProcessors() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set);
  return static_cast<int>(std::thread::hardware_concurrency());
}

}  // namespace

int WorkerThreads(int requested) {
  if (requested > 0) return std::min(requested, kMostWorkerThreads);
  return std::clamp(UsableProcessors(), 1, kMostWorkerThreads);
}

void RunTasks(int count, int threads, void (*task)(void* context, int index), void* context) {
  TaskQueue queue{task, context, count};
  HANDLE helpers[kMostWorkerThreads] = {};
  // One less, since the caller works too: 5 tasks on 8 threads start 4 helpers.
  const int started = std::clamp(std::min(threads, count), 1, kMostWorkerThreads) - 1;
  for (int i = 0; i < started; ++i) helpers[i] = CreateThread(nullptr, 0, WorkOnTasks, &queue, 0, nullptr);
  WorkOnTasks(&queue);
  for (int i = 0; i < started; ++i) {
    if (!helpers[i]) continue;
    // The queue lives on this stack frame, so no helper may outlast the call.
    WaitForSingleObject(helpers[i], INFINITE);
    CloseHandle(helpers[i]);
  }
}
