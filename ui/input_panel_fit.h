// The handheld's input panel (soft keyboard). Stateless: each routine asks
// the shell for the panel's current state.
#pragma once

#include "platform/kernel/types.h"

bool IsSipShown();
// 0 when the panel already is as asked or the shell refuses.
BOOL SetSipShown(HWND window, bool show);
// Moves the window onto the part of the desktop the panel leaves visible.
BOOL FitToVisibleDesktop(HWND window);
