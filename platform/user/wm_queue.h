// Per-thread message queues (internal). Guarded by the window manager lock.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/driver.h"
#include "platform/kernel/types.h"
#include "platform/user/queue.h"
#include "platform/user/timers.h"
#include "platform/user/wm.h"

namespace z::user {

struct QueuedMessage {
  MSG msg{};
  // Key-down messages from the display: the characters the key types, which
  // TranslateMessage turns into WM_CHAR.
  std::u16string chars;
  bool fromDisplay = false;
  // Work the window manager runs on the queue's thread when it reaches this
  // entry (activation and host notifications); never shown to the program.
  std::function<void()> task;
  // Pointer and key input, routed when it is reached: the capture, focus and
  // windows of that moment decide which window gets it.
  std::optional<display::Event> input;
};

struct SentMessage {
  HWND hwnd = nullptr;
  UINT msg = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  LRESULT result = 0;
  bool done = false;
  std::shared_ptr<Queue> sender;
};

struct Timer {
  HWND hwnd = nullptr;
  UINT_PTR id = 0;
  UINT elapse = 0;
  TIMERPROC proc = nullptr;
  DWORD due = 0;  // tick count
};

struct Queue {
  DWORD threadId = 0;
  bool alive = true;
  std::deque<QueuedMessage> posted;
  std::deque<std::shared_ptr<SentMessage>> incoming;
  std::vector<Timer> timers;
  bool quit = false;
  int quitCode = 0;
  // Automatic-reset kernel event, set with every change a waiting thread may
  // care about; GetMessageW and MsgWaitForMultipleObjects wait on it.
  HANDLE event = nullptr;
  int inSend = 0;          // depth of cross-thread sends being handled
  // Input state of the thread.
  HWND focus = nullptr;
  HWND active = nullptr;
  HWND capture = nullptr;
  BYTE keys[256] = {};  // as of the last input message retrieved
  MSG last{};           // the last message retrieved (GetMessagePos, GetMessageTime)
  MSG translatable{};   // the last key-down from the display retrieved, and what it types
  std::u16string translatableChars;
};

// The calling thread's queue, made on first use (lock held).
std::shared_ptr<Queue> CurrentQueue();
// The queue of a thread; made for it when the thread has none yet, so that
// messages posted before its first message call are not lost (lock held).
std::shared_ptr<Queue> QueueOfThread(DWORD threadId);

// Appends a message and wakes the thread (lock held).
void Enqueue(Queue& q, QueuedMessage m);
void Wake(Queue& q);

// Runs work on the thread of the queue: at once when it is the caller's,
// else when that thread next reads its queue (lock not held).
void RunOnThread(const std::shared_ptr<Queue>& q, std::function<void()> task);

// Handles the messages other threads sent to this one (lock held; released
// while the procedures run). True when there was one.
bool HandleIncomingSends(Guard& guard, Queue& q);

// Drops everything of a window from every queue (lock held).
void ForgetWindowMessages(HWND hwnd);

// Waits for the queue's event (the lock is released meanwhile).
void WaitForWake(Guard& guard, Queue& q, DWORD milliseconds);

// Whether a message matches a GetMessageW filter (lock held).
bool MatchesFilter(HWND filter, UINT filterMin, UINT filterMax, HWND hwnd, UINT msg);
bool InRange(UINT filterMin, UINT filterMax, UINT msg);

// timers.cpp: the first due timer that matches; with remove it is rearmed.
bool TakeDueTimer(Queue& q, HWND filter, bool remove, MSG* out);
DWORD MillisecondsToNextTimer(const Queue& q);  // INFINITE when none

// paint.cpp: the first window of the queue that needs WM_PAINT (parents first).
HWND NextWindowToPaint(const Queue& q, HWND filter);

// input_events.cpp: key and button state follows the input messages retrieved.
void NoteInputRetrieved(Queue& q, const QueuedMessage& m);
// Turns the raw input at `index` into its message, or drops it (lock held,
// released while WM_MOUSEACTIVATE and WM_SETCURSOR are sent).
void RouteInput(Guard& guard, Queue& q, std::size_t index);

}  // namespace z::user
