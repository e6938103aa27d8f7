// Hands a saved picture to the desktop's viewer.
#pragma once

#include "platform/kernel/types.h"

// The shell's "Open" verb on path; "-a" as parameters when asked (the
// platform ignores parameters for documents). The outcome is not looked at.
void OpenWithShell(LPCWSTR path, HWND window, bool with_a);
