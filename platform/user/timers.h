// Window and thread timers, delivered as WM_TIMER by the message loop.
#pragma once

#include "platform/kernel/types.h"

using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);

// With a window, the id is the caller's and the result is nonzero on success;
// without one, a new id is chosen and returned.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc);
BOOL KillTimer(HWND hwnd, UINT_PTR id);
