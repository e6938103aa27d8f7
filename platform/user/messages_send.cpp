// Posting and sending messages.
#include <memory>

#include "platform/kernel/errors.h"
#include "platform/kernel/threads.h"
#include "platform/kernel/sync.h"
#include "platform/user/input_events.h"
#include "platform/user/messages.h"
#include "platform/user/wm_queue.h"

namespace z::user {

namespace {

// Delivers messages to windows and threads. Posting adds an entry to the target's queue and
// returns at once, while sending runs the window procedure and brings back its result. A window of
// the calling thread is called directly with the lock released; for another thread a shared record
// goes on that thread's incoming list and the sender waits for it to be marked done.
QueuedMessage Posted(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  QueuedMessage m;
  m.msg = MSG{hwnd, msg, wParam, lParam, GetTickCount(), CursorScreenPos()};
  return m;
}

// Handles are collected because a Window pointer may not outlive a release of the lock, while a
// handle can be looked up again.
std::vector<HWND> TopLevelHandles() {
  std::vector<HWND> handles;
  for (Window* w : TopLevels()) handles.push_back(w->handle);
  return handles;
}

// Sends to a window of another thread and waits, handling what is sent to
// this thread meanwhile (lock held).
LRESULT SendAcross(Guard& guard, Window* w, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto self = CurrentQueue();
  // This reference keeps the queue in existence even if the window goes away during the wait.
  std::shared_ptr<Queue> target = w->queue;
  if (!target->alive) return 0;
  auto sm = std::make_shared<SentMessage>();
  *sm = SentMessage{w->handle, msg, wParam, lParam, 0, false, self};
  target->incoming.push_back(sm);
  Wake(*target);
  while (!sm->done) {
    // Without this, two threads sending to each other would both wait forever.
    if (HandleIncomingSends(guard, *self)) continue;
    WaitForWake(guard, *self, INFINITE);
  }
  return sm->result;
}

}  // namespace

}  // namespace z::user

using namespace z::user;

BOOL PostMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Done before taking the lock, which PostThreadMessageW takes itself.
  if (!hwnd) return PostThreadMessageW(GetCurrentThreadId(), msg, wParam, lParam);
  Guard hold(Lock());
  if (hwnd == HWND_BROADCAST) {
    for (HWND h : TopLevelHandles()) Enqueue(*Find(h)->queue, Posted(h, msg, wParam, lParam));
    return TRUE;
  }
  Window* w = FindOrFail(hwnd);
  if (!w) return FALSE;
  Enqueue(*w->queue, Posted(hwnd, msg, wParam, lParam));
  return TRUE;
}

BOOL PostThreadMessageW(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (threadId == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Guard hold(Lock());
  Enqueue(*QueueOfThread(threadId), Posted(nullptr, msg, wParam, lParam));
  return TRUE;
}

void PostQuitMessage(int exitCode) {
  Guard hold(Lock());
  auto q = CurrentQueue();
  // Only a flag is set, so messages already posted are still read first.
  q->quit = true;
  q->quitCode = exitCode;
  Wake(*q);
}

LRESULT SendMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Guard hold(Lock());
  if (hwnd == HWND_BROADCAST) {
    for (HWND h : TopLevelHandles()) {
      Window* w = Find(h);
      // An earlier procedure in this broadcast may have destroyed the window.
      if (!w) continue;
      if (w->queue == CurrentQueue()) {
        hold.unlock();
        CallProc(h, msg, wParam, lParam);
        hold.lock();
      } else {
        SendAcross(hold, w, msg, wParam, lParam);
      }
    }
    return 0;
  }
  Window* w = FindOrFail(hwnd);
  if (!w) return 0;
  if (w->queue == CurrentQueue()) {
    hold.unlock();
    return CallProc(hwnd, msg, wParam, lParam);
  }
  return SendAcross(hold, w, msg, wParam, lParam);
}

BOOL InSendMessage() {
  Guard hold(Lock());
  return CurrentQueue()->inSend > 0 ? TRUE : FALSE;
}
