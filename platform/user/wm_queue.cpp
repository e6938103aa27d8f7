// Thread queues: creation, posting, cross-thread sends, and the clean-up when
// a thread ends.
#include "platform/user/wm_queue.h"

#include <algorithm>
#include <unordered_map>

#include "platform/kernel/handles.h"
#include "platform/kernel/sync.h"
#include "platform/kernel/threads.h"

namespace z::user {

namespace {

// The map is deliberately not freed, so a QueueBinding destroyed late in process exit still finds
// it. Callers hold the manager lock.
std::unordered_map<DWORD, std::shared_ptr<Queue>>& Queues() {
  static auto* queues = new std::unordered_map<DWORD, std::shared_ptr<Queue>>;
  return *queues;
}

// Releases the threads waiting for an answer from a queue that is ending: each send is marked done
// with its result left as it was, and its sender is woken to notice.
void FailPendingSends(Guard&, Queue& q) {
  for (auto& sm : q.incoming) {
    sm->done = true;
    Wake(*sm->sender);
  }
  q.incoming.clear();
}

// Windows of a thread that ends go with it; their procedures are not called
// any more (the thread that would run them is gone).
void DropWindowsOfThread(Queue& q, std::vector<z::display::NativeWindow>& natives) {
  // Collected first, so that removing windows does not disturb the walk over AllWindows.
  std::vector<Window*> doomed;
  for (Window* w : AllWindows()) {
    if (w->queue.get() == &q) doomed.push_back(w);
  }
  for (Window* w : doomed) {
    // The native handles go back to the caller, which destroys them once the lock is released.
    if (w->native) natives.push_back(w->native);
    ForgetWindowMessages(w->handle);
    if (w->cls) --w->cls->windows;
    RemoveWindow(w);
  }
}

// Ends the thread's queue when the thread ends.
struct QueueBinding {
  // Null until the thread first calls CurrentQueue; a thread that never did has nothing to clean
  // up.
  std::shared_ptr<Queue> queue;
  ~QueueBinding() {
    if (!queue) return;
    std::vector<z::display::NativeWindow> natives;
    {
      Guard hold(Lock());
      // From here on Enqueue drops what is posted to this queue, even by holders of a shared
      // pointer to it.
      queue->alive = false;
      FailPendingSends(hold, *queue);
      DropWindowsOfThread(*queue, natives);
      auto it = Queues().find(queue->threadId);
      // Erased only when the entry is still this queue, so another queue under the same thread id
      // survives.
      if (it != Queues().end() && it->second == queue) Queues().erase(it);
      if (queue->event) CloseHandle(queue->event);
      // Wake tests for null, so late wake-ups do not touch the closed handle.
      queue->event = nullptr;
    }
    if (!natives.empty()) {
      const z::display::Driver& driver = Display();
      for (auto n : natives) driver.DestroyNativeWindow(n);
    }
  }
};

thread_local QueueBinding binding;

}  // namespace

// A poster may get here before the thread itself does; the thread's own CurrentQueue then finds
// the same queue with the messages already in it.
std::shared_ptr<Queue> QueueOfThread(DWORD threadId) {
  auto& queue = Queues()[threadId];
  if (!queue) {
    queue = std::make_shared<Queue>();
    queue->threadId = threadId;
    queue->event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  }
  return queue;
}

std::shared_ptr<Queue> CurrentQueue() {
  // Storing it in the thread-local binding is what ties the queue's end to the thread's end.
  if (!binding.queue) binding.queue = QueueOfThread(GetCurrentThreadId());
  return binding.queue;
}

void Wake(Queue& q) {
  if (q.event) SetEvent(q.event);
}

void WaitForWake(Guard& guard, Queue& q, DWORD milliseconds) {
  HANDLE event = q.event;
  // The caller has just looked at the queue under the lock: older signals
  // are stale, newer ones come after this reset.
  ResetEvent(event);
  // A signal set between this unlock and the wait stays in the event, so it is not lost. Time-out
  // and signal look alike to the caller, which has to look at the queue again.
  guard.unlock();
  WaitForSingleObject(event, milliseconds);
  guard.lock();
}

bool InRange(UINT filterMin, UINT filterMax, UINT msg) {
  // Both limits zero means no filter; otherwise both ends are included.
  if (filterMin == 0 && filterMax == 0) return true;
  return msg >= filterMin && msg <= filterMax;
}

bool MatchesFilter(HWND filter, UINT filterMin, UINT filterMax, HWND hwnd, UINT msg) {
  if (!InRange(filterMin, filterMax, msg)) return false;
  if (!filter) return true;
  // The filter value -1 asks for messages that belong to no window.
  if (filter == reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1))) return hwnd == nullptr;
  if (hwnd == filter) return true;
  Window* w = Find(hwnd);
  // Climbs from child to parent, so a message for a grandchild matches its grandparent's filter;
  // the climb ends at the first window that is not a child.
  for (; w && w->IsChild(); w = w->parent) {
    if (w->parent->handle == filter) return true;
  }
  return false;
}

void Enqueue(Queue& q, QueuedMessage m) {
  if (!q.alive) return;
  q.posted.push_back(std::move(m));
  Wake(q);
}

void RunOnThread(const std::shared_ptr<Queue>& q, std::function<void()> task) {
  Guard hold(Lock());
  QueuedMessage m;
  m.task = std::move(task);
  Enqueue(*q, std::move(m));
}

bool HandleIncomingSends(Guard& guard, Queue& q) {
  bool any = false;
  while (!q.incoming.empty()) {
    // The shared pointer keeps the message alive while the lock is released, and popping it first
    // keeps a nested call from handling it again. The loop tests the queue afresh each round,
    // since more sends may arrive meanwhile.
    std::shared_ptr<SentMessage> sm = q.incoming.front();
    q.incoming.pop_front();
    any = true;
    ++q.inSend;
    guard.unlock();
    const LRESULT result = CallProc(sm->hwnd, sm->msg, sm->wParam, sm->lParam);
    guard.lock();
    --q.inSend;
    // The result is stored before the sender is woken, all under the lock, so a sender that sees
    // done also sees the result.
    sm->result = result;
    sm->done = true;
    Wake(*sm->sender);
  }
  return any;
}

void ForgetWindowMessages(HWND hwnd) {
  for (auto& [id, q] : Queues()) {
    auto& posted = q->posted;
    posted.erase(std::remove_if(posted.begin(), posted.end(),
                                [hwnd](const QueuedMessage& m) { return !m.task && m.msg.hwnd == hwnd; }),
                 posted.end());
    auto& timers = q->timers;
    timers.erase(std::remove_if(timers.begin(), timers.end(), [hwnd](const Timer& t) { return t.hwnd == hwnd; }),
                 timers.end());
    if (q->focus == hwnd) q->focus = nullptr;
    if (q->active == hwnd) q->active = nullptr;
    if (q->capture == hwnd) q->capture = nullptr;
  }
}

}  // namespace z::user
