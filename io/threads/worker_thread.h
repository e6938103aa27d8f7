// WorkerThread: a platform thread handed over through a start-up handshake
// of two events, running a caller's function or a message loop with idle
// processing, stopped by posting it the quit message and waiting.
#pragma once

#include "platform/kernel/kernel.h"
#include "platform/user/user.h"

class WorkerThread {
 public:
  using Body = void (*)(UINT_PTR userData);

  WorkerThread();
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;

  // Slots in this order.
  // Runs until the quit message arrives; then 0.
  virtual int MessageLoop();
  // Nonzero lets the thread go on into its body.
  virtual BOOL OnThreadStart();
  virtual LRESULT OnThreadMessage(UINT message, WPARAM first, LPARAM second);
  // At the start of an idle period (count 0 or less) asks a visible main
  // window to update itself; nonzero asks for another idle call.
  virtual BOOL OnIdle(LONG idleCount);
  // Whether the message starts a new idle period.
  virtual BOOL WantsIdle(const MSG* message);
  // The thread's exit code.
  virtual DWORD OnThreadExit();
  // Waits for one message; 0 on the quit message.
  virtual BOOL PumpOneMessage();
  // Stops the thread first.
  virtual ~WorkerThread();

  // Starts a thread running body (null: MessageLoop) with userData; flags
  // may hold CREATE_SUSPENDED, which leaves the thread suspended before its
  // body until its owner resumes it. 1 when the thread runs.
  BOOL Start(DWORD flags, Body body, UINT_PTR userData, int priority);
  // Ends a running thread (posting it WM_QUIT) and waits for it without
  // limit, then closes the events and the handle.
  void Stop();

  HANDLE ThreadHandle() const { return threadHandle_; }
  // 0 while no thread runs.
  DWORD ThreadId();

 protected:
  static DWORD ThreadEntry(LPVOID self);

  HANDLE startedEvent_;  // start-up confirmation, then the end signal
  HANDLE goEvent_;
  POINT lastPoint_;
  UINT lastMessage_;
  Body body_;
  CRITICAL_SECTION lock_;
  BYTE ending_;  // 1 while the ending thread clears its id
  UINT_PTR userData_;
  HANDLE threadHandle_;
  DWORD threadId_;
  HWND mainWindow_;
  MSG currentMessage_;
};
