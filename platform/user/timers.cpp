// Timers: kept in the queue of the thread that set them and reported as
// WM_TIMER when the queue has nothing else to give.
#include <algorithm>

#include "platform/kernel/errors.h"
#include "platform/kernel/sync.h"
#include "platform/kernel/threads.h"
#include "platform/user/messages.h"
#include "platform/user/wm_queue.h"

namespace z::user {

namespace {

constexpr UINT kMinimumElapse = 10;
// Ids chosen for timers without a window.
UINT_PTR nextThreadTimerId = 0x7F00;

// The signed difference survives the wrap of the tick count: with now 0xFFFFFFFB and due 5 it is
// -10, so not yet due. This holds for gaps below 2^31 milliseconds.
bool IsDue(const Timer& t, DWORD now) { return static_cast<LONG>(now - t.due) >= 0; }

}  // namespace

bool TakeDueTimer(Queue& q, HWND filter, bool remove, MSG* out) {
  const DWORD now = GetTickCount();
  for (Timer& t : q.timers) {
    if (!IsDue(t, now) || !MatchesFilter(filter, 0, 0, t.hwnd, WM_TIMER)) continue;
    *out = MSG{t.hwnd, WM_TIMER, t.id, reinterpret_cast<LPARAM>(t.proc), now, q.last.pt};
    // The next time counts from now, so missed periods merge: due at 100 with a period of 50,
    // taken at 230, it is next due at 280. Without remove the timer stays due and is found again.
    if (remove) t.due = now + t.elapse;
    return true;
  }
  return false;
}

DWORD MillisecondsToNextTimer(const Queue& q) {
  if (q.timers.empty()) return INFINITE;
  const DWORD now = GetTickCount();
  DWORD soonest = INFINITE;
  for (const Timer& t : q.timers) {
    const LONG left = static_cast<LONG>(t.due - now);
    // An overdue timer gives 0, so the caller does not wait at all.
    soonest = std::min<DWORD>(soonest, left <= 0 ? 0 : static_cast<DWORD>(left));
  }
  return soonest;
}

}  // namespace z::user

using namespace z::user;

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc) {
  Guard hold(Lock());
  std::shared_ptr<Queue> q;
  if (hwnd) {
    Window* w = FindOrFail(hwnd);
    if (!w) return 0;
    q = w->queue;
  } else {
    q = CurrentQueue();
    // The caller's id is replaced, so a call without a window adds a new timer; KillTimer needs
    // the returned id.
    id = nextThreadTimerId++;
  }
  const UINT elapse = std::max(elapseMs, kMinimumElapse);
  Timer timer{hwnd, id, elapse, proc, GetTickCount() + elapse};
  // The same window and id replace the existing timer and restart its period.
  auto same = std::find_if(q->timers.begin(), q->timers.end(),
                           [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
  if (same != q->timers.end()) {
    *same = timer;
  } else {
    q->timers.push_back(timer);
  }
  Wake(*q);
  // Zero means failure, so a window timer with id 0 reports 1, yet it is stored and must be killed
  // as 0.
  return hwnd && id == 0 ? 1 : id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  Guard hold(Lock());
  std::shared_ptr<Queue> q;
  if (hwnd) {
    Window* w = FindOrFail(hwnd);
    if (!w) return FALSE;
    q = w->queue;
  } else {
    // A timer without a window is found only from the thread that set it.
    q = CurrentQueue();
  }
  auto& timers = q->timers;
  auto it = std::find_if(timers.begin(), timers.end(), [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
  if (it == timers.end()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  timers.erase(it);
  return TRUE;
}
