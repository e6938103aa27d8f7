// Finding other programs' top-level windows and the handheld shell's
// input-panel button. The search covers our own windows and, where the
// display shows them, other processes' top-level windows.
#pragma once

#include "platform/kernel/types.h"

// The first visible, titled, parentless top-level window whose title equals
// title without regard to case; null for a null title or no match.
HWND FindTopWindowByTitle(LPCWSTR title);

// The first visible, enabled top-level window of the process (the calling
// one for 0) that may be activated; null when there is none.
HWND FindProcessWindow(DWORD processId);

// Shows or hides the input-panel button of a full-screen window; the
// shell's result.
BOOL ShowSipButton(HWND window, BOOL show);
