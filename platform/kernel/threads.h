// Threads over POSIX threads. There is no TerminateThread: the host cannot
// stop a thread safely from outside; a thread ends by returning.
#pragma once

#include "platform/kernel/handles.h"
#include "platform/kernel/types.h"

#include <cstddef>

using LPTHREAD_START_ROUTINE = DWORD (*)(LPVOID parameter);

constexpr DWORD CREATE_SUSPENDED = 0x4;
constexpr DWORD STILL_ACTIVE = 259;

// The handheld's eight priorities, 3 being normal. On the host, below normal
// raises the thread's nice value above the process's by 5, 10 and 15
// (priorities 4 to 6) and the idle priority (7) is SCHED_IDLE; normal and
// above run at the process's nice value, as raising a priority needs
// privileges. Going back up from a lowered priority is refused with
// ERROR_ACCESS_DENIED unless the host's RLIMIT_NICE allows it.
constexpr int THREAD_PRIORITY_TIME_CRITICAL = 0;
constexpr int THREAD_PRIORITY_HIGHEST = 1;
constexpr int THREAD_PRIORITY_ABOVE_NORMAL = 2;
constexpr int THREAD_PRIORITY_NORMAL = 3;
constexpr int THREAD_PRIORITY_BELOW_NORMAL = 4;
constexpr int THREAD_PRIORITY_LOWEST = 5;
constexpr int THREAD_PRIORITY_ABOVE_IDLE = 6;
constexpr int THREAD_PRIORITY_IDLE = 7;
constexpr int THREAD_PRIORITY_ERROR_RETURN = 0x7FFFFFFF;

// The handle is waitable; it is signalled when the thread has returned, and
// the exit code is the start routine's result. The id is the host's thread
// id. stackSize 0 takes the default.
HANDLE CreateThread(LPSECURITY_ATTRIBUTES security, std::size_t stackSize,
                    LPTHREAD_START_ROUTINE start, LPVOID parameter, DWORD flags, LPDWORD threadId);
// Suspension on this host: a suspended thread stops at its next wait or
// sleep inside the layer (WaitForSingleObject, WaitForMultipleObjects, Sleep,
// and the message waits built on them), or at once when it suspends itself;
// a thread created with CREATE_SUSPENDED does not start until resumed. Both
// return the previous suspend count, or 0xFFFFFFFF on failure.
DWORD SuspendThread(HANDLE thread);
DWORD ResumeThread(HANDLE thread);
// STILL_ACTIVE while the thread runs.
BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode);
BOOL SetThreadPriority(HANDLE thread, int priority);
int GetThreadPriority(HANDLE thread);

DWORD GetCurrentThreadId();
// A pseudo handle meaning "the calling thread"; closing it does nothing.
HANDLE GetCurrentThread();

// Sleep(0) gives up the rest of the time slice.
void Sleep(DWORD milliseconds);
// Milliseconds since the machine started; wraps after 49.7 days.
DWORD GetTickCount();
