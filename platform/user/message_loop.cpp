// Reading the queue: PeekMessageW, GetMessageW and the waits. Order of
// retrieval: messages sent by other threads (handled, never returned), then
// posted and input messages in arrival order, WM_QUIT, WM_PAINT, WM_TIMER.
#include <algorithm>
#include <vector>

#include "platform/kernel/errors.h"
#include "platform/kernel/sync.h"
#include "platform/kernel/threads.h"
#include "platform/user/input.h"
#include "platform/user/messages.h"
#include "platform/user/wm_queue.h"

namespace z::user {

namespace {

// Gives the calling thread its next message, or sleeps until there is one. PeekMessageW and
// GetMessageW both go through Retrieve, which clears away sent messages, tasks and raw input
// before it looks for something to return, and Take copies out the chosen entry and erases it if
// asked. The waiting functions return no message and only test the queue with HasInput. Queue
// state is guarded by the shared lock, but that is released while tasks run or a thread sleeps, so
// positions and windows found earlier must be looked up again afterwards.
void Take(Queue& q, std::deque<QueuedMessage>::iterator it, MSG* out, bool remove) {
  *out = it->msg;
  if (!remove) return;
  const QueuedMessage taken = std::move(*it);
  q.posted.erase(it);
  NoteInputRetrieved(q, taken);
  const UINT message = taken.msg.message;
  if (!taken.fromDisplay || (message != WM_KEYDOWN && message != WM_SYSKEYDOWN)) return;
  // Only key-downs from the display get this far; one posted by a program leaves the previous
  // translatable message and its characters in place.
  q.translatable = taken.msg;
  q.translatableChars = taken.chars;
  // One press asks for help once: the key's auto-repeat does not.
  const bool repeated = (taken.msg.lParam & (1 << 30)) != 0;
  if (message == WM_KEYDOWN && taken.msg.wParam == VK_F1 && !repeated) {
    QueuedMessage f1;
    f1.msg = MSG{taken.msg.hwnd, WM_KEYF1, 0, 0, taken.msg.time, taken.msg.pt};
    // The help message joins the end of the queue, behind whatever is already waiting.
    q.posted.push_back(std::move(f1));
  }
}

// Runs the first pending task or routes the first raw input, if one comes
// before a matching message.
bool RunTaskAhead(Guard& guard, Queue& q, HWND filter, UINT filterMin, UINT filterMax) {
  for (std::size_t i = 0; i < q.posted.size(); ++i) {
    QueuedMessage& m = q.posted[i];
    if (m.task) {
      // The task is moved out and erased before the lock is released, since the queue may change
      // while it runs. After that neither m nor i is valid, so the function returns and the caller
      // starts again.
      auto task = std::move(m.task);
      q.posted.erase(q.posted.begin() + static_cast<std::ptrdiff_t>(i));
      guard.unlock();
      task();
      guard.lock();
      return true;
    }
    if (m.input) {
      RouteInput(guard, q, i);
      return true;
    }
    // Stopping at the first match keeps arrival order: with a matching message ahead of a task,
    // the message is returned first and the task waits for a later call.
    if (MatchesFilter(filter, filterMin, filterMax, m.msg.hwnd, m.msg.message)) return false;
  }
  return false;
}

bool TakePosted(Queue& q, MSG* out, HWND filter, UINT filterMin, UINT filterMax, bool remove) {
  for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
    if (!it->task && !it->input && MatchesFilter(filter, filterMin, filterMax, it->msg.hwnd, it->msg.message)) {
      Take(q, it, out, remove);
      return true;
    }
  }
  return false;
}

// Quit is a flag and not a queue entry, so two requests before a read give one WM_QUIT with the
// later code. It belongs to the thread, hence no window filter.
bool TakeQuit(Queue& q, MSG* out, UINT filterMin, UINT filterMax, bool remove) {
  if (!q.quit || !InRange(filterMin, filterMax, WM_QUIT)) return false;
  *out = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(q.quitCode), 0, GetTickCount(), q.last.pt};
  if (remove) q.quit = false;
  return true;
}

// Nothing is removed here, whatever the caller asked: the message is made up from a window that
// needs painting, and can come again until that window is painted.
bool TakePaint(Queue& q, MSG* out, HWND filter, UINT filterMin, UINT filterMax) {
  if (!InRange(filterMin, filterMax, WM_PAINT)) return false;
  HWND hwnd = NextWindowToPaint(q, filter);
  if (!hwnd) return false;
  *out = MSG{hwnd, WM_PAINT, 0, 0, GetTickCount(), q.last.pt};
  return true;
}

// One pass over the queue (lock held, released while sent messages and
// tasks run).
bool Retrieve(Guard& guard, Queue& q, MSG* out, HWND filter, UINT filterMin, UINT filterMax, UINT flags) {
  const bool remove = (flags & PM_REMOVE) != 0;
  // Each handled send, task or input may have brought others, so the pass starts over until both
  // steps find nothing to do.
  for (;;) {
    if (HandleIncomingSends(guard, q)) continue;
    if (RunTaskAhead(guard, q, filter, filterMin, filterMax)) continue;
    break;
  }
  bool found = TakePosted(q, out, filter, filterMin, filterMax, remove) ||
               TakeQuit(q, out, filterMin, filterMax, remove) ||
               TakePaint(q, out, filter, filterMin, filterMax) ||
               (InRange(filterMin, filterMax, WM_TIMER) && TakeDueTimer(q, filter, remove, out));
  // GetMessagePos and GetMessageTime read this copy, so a message merely peeked at does not affect
  // them.
  if (found && remove) q.last = *out;
  return found;
}

// Null means no window filter and -1 means thread messages; neither names a window, so they skip
// the lookup.
bool BadFilter(HWND filter) {
  if (!filter || filter == reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1))) return false;
  if (Find(filter)) return false;
  SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return true;
}

bool HasInput(const Queue& q, DWORD wakeMask) {
  if (!q.incoming.empty() && (wakeMask & QS_SENDMESSAGE)) return true;
  // Entries are not told apart: one of whatever kind satisfies both the posted and the input bits.
  if (!q.posted.empty() && (wakeMask & (QS_POSTMESSAGE | QS_INPUT))) return true;
  if (q.quit && (wakeMask & QS_POSTMESSAGE)) return true;
  if ((wakeMask & QS_PAINT) && NextWindowToPaint(q, nullptr)) return true;
  if ((wakeMask & QS_TIMER) && MillisecondsToNextTimer(q) == 0) return true;
  return false;
}

}  // namespace

}  // namespace z::user

using namespace z::user;

BOOL PeekMessageW(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags) {
  if (!msg) return FALSE;
  Guard hold(Lock());
  if (BadFilter(hwnd)) return FALSE;
  auto q = CurrentQueue();
  return Retrieve(hold, *q, msg, hwnd, filterMin, filterMax, removeFlags) ? TRUE : FALSE;
}

BOOL GetMessageW(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax) {
  if (!msg) return -1;
  Guard hold(Lock());
  if (BadFilter(hwnd)) return -1;
  auto q = CurrentQueue();
  while (!Retrieve(hold, *q, msg, hwnd, filterMin, filterMax, PM_REMOVE)) {
    // The sleep is bounded by the next timer, because a timer falling due puts nothing in the
    // queue to end it.
    WaitForWake(hold, *q, MillisecondsToNextTimer(*q));
    // The filter window may have been destroyed during the sleep; without this test the loop could
    // wait forever for its messages.
    if (BadFilter(hwnd)) return -1;
  }
  return msg->message == WM_QUIT ? FALSE : TRUE;
}

BOOL WaitMessage() {
  Guard hold(Lock());
  auto q = CurrentQueue();
  for (;;) {
    while (HandleIncomingSends(hold, *q)) {
    }
    if (HasInput(*q, QS_ALLEVENTS)) return TRUE;
    WaitForWake(hold, *q, MillisecondsToNextTimer(*q));
  }
}

DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds,
                                DWORD wakeMask) {
  // The queue's event takes one slot of the wait, so the caller may pass at most
  // MAXIMUM_WAIT_OBJECTS - 1 handles.
  if (count >= MAXIMUM_WAIT_OBJECTS || (count && !handles)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  HANDLE queueEvent = nullptr;
  {
    Guard hold(Lock());
    auto q = CurrentQueue();
    // The test and the reset below happen under one hold of the lock. A message arriving between
    // them would otherwise lose its wake-up.
    if (HasInput(*q, wakeMask)) return WAIT_OBJECT_0 + count;
    queueEvent = q->event;
    ResetEvent(queueEvent);  // only what arrives from now on wakes the wait
  }
  if (waitAll) {
    // All the objects, or input: wait for the objects in slices and look at the queue between.
    const DWORD start = GetTickCount();
    for (;;) {
      const DWORD r = WaitForMultipleObjects(count, handles, TRUE, 10);
      if (r != WAIT_TIMEOUT) return r;
      Guard hold(Lock());
      if (HasInput(*CurrentQueue(), wakeMask)) return WAIT_OBJECT_0 + count;
      // Unsigned subtraction survives the tick counter's wrap: from 0xFFFFFFF0 to 0x10 is 32
      // milliseconds. The slice comes first, so even a timeout of 0 can take about 10.
      if (milliseconds != INFINITE && GetTickCount() - start >= milliseconds) return WAIT_TIMEOUT;
    }
  }
  std::vector<HANDLE> all(handles, handles + count);
  // Being last, the event has index count, the same answer the early return gives for input.
  all.push_back(queueEvent);
  return WaitForMultipleObjects(count + 1, all.data(), FALSE, milliseconds);
}

DWORD GetQueueStatus(UINT flags) {
  Guard hold(Lock());
  auto q = CurrentQueue();
  DWORD status = 0;
  for (DWORD bit : {QS_SENDMESSAGE, QS_POSTMESSAGE, QS_PAINT, QS_TIMER}) {
    if ((flags & bit) && HasInput(*q, bit)) status |= bit;
  }
  // Both halves carry the same bits, so a caller cannot tell new input from old by the low word.
  return status | (status << 16);
}

DWORD GetMessagePos() {
  Guard hold(Lock());
  const MSG& last = CurrentQueue()->last;
  // The casts keep the low 16 bits, so an x of -5 travels as 0xFFFB and GET_X_LPARAM restores the
  // sign.
  return static_cast<DWORD>(MAKELONG(static_cast<WORD>(last.pt.x), static_cast<WORD>(last.pt.y)));
}

LONG GetMessageTime() {
  Guard hold(Lock());
  return static_cast<LONG>(CurrentQueue()->last.time);
}
