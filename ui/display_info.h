// Facts about the display and the platform that dialogs adapt to.
#pragma once

#include "platform/kernel/types.h"

// 1 unless the platform reports a version older than the first with ClearType;
// asked once.
BOOL SupportsClearType();
// SupportsClearType(), kept in a cache of its own.
BOOL IsClearTypeCapable();
// 0 when the platform's version query fails.
BOOL GetOsVersion(DWORD* major, DWORD* minor, DWORD* build);
// A screen of at least 640 pixels on a side.
BOOL IsVgaScreen();
// A font from the stock system font (or "Tahoma"), `height` scaled by the border width.
HFONT CreateAppFont(bool bold, int height, bool clear_type);
