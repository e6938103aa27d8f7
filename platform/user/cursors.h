// Pointer cursors. The platform's own cursors are loaded with no module; on
// X11 they appear as the matching font cursors.
#pragma once

#include "platform/kernel/types.h"

#define IDC_ARROW (MAKEINTRESOURCEW(32512))
#define IDC_IBEAM (MAKEINTRESOURCEW(32513))
#define IDC_WAIT (MAKEINTRESOURCEW(32514))
#define IDC_CROSS (MAKEINTRESOURCEW(32515))
#define IDC_UPARROW (MAKEINTRESOURCEW(32516))
#define IDC_SIZEALL (MAKEINTRESOURCEW(32646))
#define IDC_NO (MAKEINTRESOURCEW(32648))
#define IDC_HAND (MAKEINTRESOURCEW(32649))
#define IDC_APPSTARTING (MAKEINTRESOURCEW(32650))
#define IDC_HELP (MAKEINTRESOURCEW(32651))

HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name);
// Shows the cursor over this process's windows; returns the previous one.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
int ShowCursor(BOOL show);
