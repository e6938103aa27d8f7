/*
 * Runs a platform thread whose start and end are coordinated through two events and a lock-guarded
 * thread id. Start creates the thread, waits on startedEvent_ until OnThreadStart has answered,
 * then releases the body through goEvent_. ThreadEntry runs the caller's function or MessageLoop,
 * then clears the id and sets startedEvent_ again as the end signal. Stop posts the quit message,
 * waits for the thread handle and resets the members, so the object can be started again.
 */
#include "io/threads/worker_thread.h"

#include "ui/display_info.h"

namespace {

// The idle update asked of the main window, and a message the thread's own
// handler never sees.
constexpr UINT kIdleUpdateMessage = 0x363;
constexpr UINT kIgnoredThreadMessage = 0x36A;
constexpr UINT kSettingsRepaintMessage = 0x3FC;
constexpr UINT kSysTimerMessage = 0x118;

bool MessageWaiting() {
  MSG peek;
  return PeekMessageW(&peek, nullptr, 0, 0, PM_NOREMOVE) != FALSE;
}

void CloseIfOpen(HANDLE* handle) {
  if (*handle) CloseHandle(*handle);
  *handle = nullptr;
}

}  // namespace

WorkerThread::WorkerThread()
    : startedEvent_(nullptr),
      goEvent_(nullptr),
      lastPoint_{0, 0},
      lastMessage_(0),
      body_(nullptr),
      lock_{},
      ending_(0),
      userData_(0),
      threadHandle_(nullptr),
      threadId_(0),
      mainWindow_(nullptr),
      currentMessage_{} {
  InitializeCriticalSection(&lock_);
}

WorkerThread::~WorkerThread() {
  Stop();
  DeleteCriticalSection(&lock_);
}

DWORD WorkerThread::ThreadId() {
  EnterCriticalSection(&lock_);
  DWORD id = threadId_;
  LeaveCriticalSection(&lock_);
  return id;
}

BOOL WorkerThread::Start(DWORD flags, Body body, UINT_PTR userData, int priority) {
  Stop();
  body_ = body;
  userData_ = userData;
  startedEvent_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  goEvent_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  // Created suspended whatever the flags say, so that the handle, the id and the priority are in
  // place before the thread runs.
  threadHandle_ = startedEvent_ && goEvent_
                      ? CreateThread(nullptr, 0, ThreadEntry, this, flags | CREATE_SUSPENDED, &threadId_)
                      : nullptr;
  if (!threadHandle_) {
    Stop();
    return 0;
  }
  if (priority != THREAD_PRIORITY_NORMAL) SetThreadPriority(threadHandle_, priority);
  ResumeThread(threadHandle_);
  WaitForSingleObject(startedEvent_, INFINITE);
  // The event is also set when OnThreadStart refused: ThreadEntry then skips the body and clears
  // the id first, so an id of 0 here means the start failed.
  if (ThreadId() == 0) {
    Stop();
    return 0;
  }
  if (flags & CREATE_SUSPENDED) {
    // The pause gives the thread time to reach its wait on goEvent_. Suspended there, it enters
    // the body only once its owner resumes it, although the event is set below.
    Sleep(50);
    SuspendThread(threadHandle_);
  }
  // The event stays set until reset and serves again as the end signal. It must be reset before
  // goEvent_ is set, or a body that returns quickly could have its signal wiped out.
  ResetEvent(startedEvent_);
  SetEvent(goEvent_);
  return 1;
}

// Call it from another thread and resume a suspended one first, or the wait never ends. A body
// that reads no messages does not see the quit message and has to return by itself.
void WorkerThread::Stop() {
  if (threadHandle_) {
    if (ThreadId() != 0) PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
    // The thread's own end, not the end signal: the thread still sets that
    // event after clearing its id, so it must not be closed before.
    WaitForSingleObject(threadHandle_, INFINITE);
  }
  CloseIfOpen(&startedEvent_);
  CloseIfOpen(&goEvent_);
  CloseIfOpen(&threadHandle_);
  body_ = nullptr;
  userData_ = 0;
  threadId_ = 0;
  mainWindow_ = nullptr;
}

DWORD WorkerThread::ThreadEntry(LPVOID raw) {
  auto* self = static_cast<WorkerThread*>(raw);
  if (self->OnThreadStart()) {
    SetEvent(self->startedEvent_);
    WaitForSingleObject(self->goEvent_, INFINITE);
    CloseIfOpen(&self->goEvent_);
    if (self->body_) self->body_(self->userData_);
    else self->MessageLoop();
  }
  const DWORD exitCode = self->OnThreadExit();
  EnterCriticalSection(&self->lock_);
  self->ending_ = 1;
  // Cleared before the event is set, so that whoever wakes on the event already reads 0 from
  // ThreadId.
  self->threadId_ = 0;
  LeaveCriticalSection(&self->lock_);
  self->ending_ = 0;
  SetEvent(self->startedEvent_);
  return exitCode;
}

int WorkerThread::MessageLoop() {
  bool idle = true;
  LONG idleCount = 0;
  for (;;) {
    // Idle calls go on while the queue is empty and OnIdle asks for more. The base OnIdle returns
    // 0 for count 0, so it gets one call per idle period, after which PumpOneMessage blocks until
    // a message comes.
    while (idle && !MessageWaiting()) {
      if (!OnIdle(idleCount++)) idle = false;
    }
    do {
      if (!PumpOneMessage()) return 0;
      if (WantsIdle(&currentMessage_)) {
        idle = true;
        idleCount = 0;
      }
    } while (MessageWaiting());
  }
}

BOOL WorkerThread::OnThreadStart() { return 1; }

LRESULT WorkerThread::OnThreadMessage(UINT, WPARAM, LPARAM) { return 0; }

BOOL WorkerThread::OnIdle(LONG idleCount) {
  if (idleCount <= 0 && mainWindow_ && IsWindow(mainWindow_) && IsWindowVisible(mainWindow_)) {
    SendMessageW(mainWindow_, kIdleUpdateMessage, 1, 0);
  }
  return idleCount < 0 ? 1 : 0;
}

BOOL WorkerThread::WantsIdle(const MSG* message) {
  switch (message->message) {
    case WM_MOUSEMOVE:
      // A repeated move to the same point starts no new idle period. lastMessage_ is set only in
      // this case, so it tells that some move was seen before, even if other messages came in
      // between.
      if (lastMessage_ == WM_MOUSEMOVE && message->pt.x == lastPoint_.x && message->pt.y == lastPoint_.y) {
        return 0;
      }
      lastPoint_ = message->pt;
      lastMessage_ = WM_MOUSEMOVE;
      return 1;
    case kSettingsRepaintMessage:
      return SupportsClearType() ? 0 : 1;
    case WM_PAINT:
    case kSysTimerMessage:
      return 0;
    default:
      return 1;
  }
}

DWORD WorkerThread::OnThreadExit() { return 0; }

BOOL WorkerThread::PumpOneMessage() {
  if (!GetMessageW(&currentMessage_, nullptr, 0, 0)) return 0;
  // The skipped message still returns 1, since 0 would end the loop. Nothing is dispatched to
  // windows here; a thread that owns windows needs an override, as in AppThread.
  if (currentMessage_.message != kIgnoredThreadMessage) {
    OnThreadMessage(currentMessage_.message, currentMessage_.wParam, currentMessage_.lParam);
  }
  return 1;
}
