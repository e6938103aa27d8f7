#include "platform/kernel/threads.h"

#include "platform/kernel/errors.h"
#include "platform/kernel/sync.h"
#include "platform/kernel/thread_reaper.h"
#include "platform/kernel/waitable.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <memory>

using namespace z::kernel;

namespace {

constexpr DWORD kFailedCount = 0xFFFFFFFF;
HANDLE const kCurrentThread = reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-2));

// RunThread holds its own reference, so the object lasts until the exit code is stored, even if
// the handle is closed earlier.
class Thread : public Waitable {
 public:
  explicit Thread(std::shared_ptr<ThreadState> state)
      : Waitable(ObjectKind::Thread), state(std::move(state)) {}

  std::shared_ptr<ThreadState> state;
  DWORD exitCode = STILL_ACTIVE;  // under WaitLock
};

// Made by CreateThread, owned by the new thread once it is started.
struct StartBlock {
  std::shared_ptr<Thread> thread;
  LPTHREAD_START_ROUTINE start;
  LPVOID parameter;
  bool reaped;  // joinable, handed to the reaper at its end
};

void MarkEnded(Thread& thread, DWORD code) {
  std::lock_guard guard(WaitLock());
  thread.exitCode = code;
  thread.SetSignaledLocked(true);
}

void* RunThread(void* raw) {
  std::unique_ptr<StartBlock> block(static_cast<StartBlock*>(raw));
  std::shared_ptr<Thread> thread = std::move(block->thread);
  LPTHREAD_START_ROUTINE start = block->start;
  LPVOID parameter = block->parameter;
  const bool reaped = block->reaped;
  block.reset();
  ThreadState& state = *thread->state;
  state.id = static_cast<DWORD>(gettid());
  state.id.notify_all();
  AdoptThreadState(thread->state);
  BlockWhileSuspended();
  DWORD code = start(parameter);
  // The handle is signaled once the host thread has ended completely: the
  // libraries' thread-exit destructors run after this returns (OpenSSL frees
  // its per-thread state there), and a waiter that went on to end the
  // process would have them race its exit handlers.
  if (reaped) {
    ReapWhenEnded(pthread_self(), [thread, code] { MarkEnded(*thread, code); });
  } else {
    MarkEnded(*thread, code);
  }
  return nullptr;
}

// The state behind a thread handle or the pseudo handle, or null.
std::shared_ptr<ThreadState> StateOf(HANDLE handle) {
  if (handle == kCurrentThread) return CurrentThreadState();
  auto thread = FindHandleOf<Thread>(handle, ObjectKind::Thread);
  return thread ? thread->state : nullptr;
}

// The host's nice value of the process when first asked: the base that
// normal priority stands for.
int BaseNice() {
  // Read once, so that lowering the calling thread later does not shift the base for others.
  static const int base = getpriority(PRIO_PROCESS, 0);
  return base;
}

// Unprivileged programs may only lower their priority, so the priorities
// above normal run at the normal nice value; below normal the nice value
// rises by 5 per step and the idle priority is the host's SCHED_IDLE.
bool ApplyHostPriority(pid_t tid, int priority) {
  // Indexed by priority, so callers must have checked the range 0 to 7. With a base of 0, priority
  // 5 gives nice 10; with a base of 10, priority 6 gives 25, which is capped at 19.
  constexpr int kNiceSteps[] = {0, 0, 0, 0, 5, 10, 15, 0};
  const bool idle = priority == THREAD_PRIORITY_IDLE;
  sched_param param{};
  if (sched_getscheduler(tid) != (idle ? SCHED_IDLE : SCHED_OTHER) &&
      sched_setscheduler(tid, idle ? SCHED_IDLE : SCHED_OTHER, &param) != 0) {
    return false;
  }
  if (idle) return true;
  const int nice = std::min(BaseNice() + kNiceSteps[priority], 19);
  // -1 is a valid nice value, so only errno tells it from a failure of getpriority.
  errno = 0;
  if (getpriority(PRIO_PROCESS, tid) == nice && errno == 0) return true;
  return setpriority(PRIO_PROCESS, tid, nice) == 0;
}

bool StartHostThread(StartBlock* block, std::size_t stackSize) {
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setdetachstate(&attributes, block->reaped ? PTHREAD_CREATE_JOINABLE : PTHREAD_CREATE_DETACHED);
  if (stackSize > 0) {
    pthread_attr_setstacksize(&attributes, std::max<std::size_t>(stackSize, PTHREAD_STACK_MIN));
  }
  pthread_t id;
  int err = pthread_create(&id, &attributes, RunThread, block);
  pthread_attr_destroy(&attributes);
  if (err != 0) SetLastError(ErrorFromErrno(err));
  return err == 0;
}

}  // namespace

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, std::size_t stackSize, LPTHREAD_START_ROUTINE start,
                    LPVOID parameter, DWORD flags, LPDWORD threadId) {
  if (!start) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto state = std::make_shared<ThreadState>();
  state->suspendCount = (flags & CREATE_SUSPENDED) ? 1 : 0;
  auto thread = std::make_shared<Thread>(state);
  auto block = std::make_unique<StartBlock>(StartBlock{thread, start, parameter, ReaperRunning()});
  if (!StartHostThread(block.get(), stackSize)) return nullptr;
  static_cast<void>(block.release());  // the new thread owns it now
  // Only a caller that asks for the id waits for the thread to run: waiting
  // for each start would make a caller starting several helpers start them
  // one scheduling delay after another.
  if (threadId) *threadId = state->WaitForId();
  return AddHandle(thread);
}

DWORD SuspendThread(HANDLE handle) {
  std::shared_ptr<ThreadState> state = StateOf(handle);
  if (!state) return kFailedCount;
  DWORD previous;
  {
    std::lock_guard guard(WaitLock());
    previous = static_cast<DWORD>(state->suspendCount++);
  }
  // Done after the lock is released, because BlockWhileSuspended takes WaitLock itself and the
  // mutex is not recursive. A thread suspending itself returns only once resumed.
  if (state == CurrentThreadState()) BlockWhileSuspended();
  return previous;
}

DWORD ResumeThread(HANDLE handle) {
  std::shared_ptr<ThreadState> state = StateOf(handle);
  if (!state) return kFailedCount;
  std::lock_guard guard(WaitLock());
  DWORD previous = static_cast<DWORD>(state->suspendCount);
  // Only the step from 1 to 0 wakes the thread: a count of 2 drops to 1 and it stays stopped, and
  // a count of 0 is left alone.
  if (state->suspendCount > 0 && --state->suspendCount == 0) state->Wake();
  return previous;
}

BOOL GetExitCodeThread(HANDLE handle, LPDWORD exitCode) {
  if (!exitCode) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (handle == kCurrentThread) {
    *exitCode = STILL_ACTIVE;
    return TRUE;
  }
  auto thread = FindHandleOf<Thread>(handle, ObjectKind::Thread);
  if (!thread) return FALSE;
  std::lock_guard guard(WaitLock());
  *exitCode = thread->exitCode;
  return TRUE;
}

BOOL SetThreadPriority(HANDLE handle, int priority) {
  if (priority < THREAD_PRIORITY_TIME_CRITICAL || priority > THREAD_PRIORITY_IDLE) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::shared_ptr<ThreadState> state = StateOf(handle);
  if (!state) return FALSE;
  auto thread = handle == kCurrentThread ? nullptr : FindHandleOf<Thread>(handle, ObjectKind::Thread);
  // Under the lock a thread that has not stored its exit code still runs, so
  // its host id names no other thread.
  std::lock_guard guard(WaitLock());
  const bool running = !thread || thread->exitCode == STILL_ACTIVE;
  if (running && !ApplyHostPriority(static_cast<pid_t>(state->WaitForId()), priority)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  state->priority = priority;
  return TRUE;
}

int GetThreadPriority(HANDLE handle) {
  std::shared_ptr<ThreadState> state = StateOf(handle);
  if (!state) return THREAD_PRIORITY_ERROR_RETURN;
  std::lock_guard guard(WaitLock());
  return state->priority;
}

DWORD GetCurrentThreadId() { return CurrentThreadState()->id; }

HANDLE GetCurrentThread() { return kCurrentThread; }

void Sleep(DWORD milliseconds) {
  if (milliseconds == 0) {
    // This path skips WaitForObjects, so it has to check for suspension itself.
    BlockWhileSuspended();
    sched_yield();
    return;
  }
  // A wait for nothing: a suspension stops the thread here too.
  WaitForObjects({}, false, milliseconds, -1);
}

DWORD GetTickCount() {
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  auto ms = static_cast<unsigned long long>(now.tv_sec) * 1000ULL +
            static_cast<unsigned long long>(now.tv_nsec / 1000000);
  // Keeps the low 32 bits. Unsigned subtraction still gives the right interval across one wrap:
  // from 4294967290 to 5 is 11 ms.
  return static_cast<DWORD>(ms);
}
