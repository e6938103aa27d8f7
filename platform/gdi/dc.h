// Device contexts: memory contexts over bitmaps, the screen, and window
// surfaces (platform/gdi/surface.h); state saving, capabilities, origin.
#pragma once

#include "platform/kernel/types.h"

// Device capability indices.
constexpr int TECHNOLOGY = 2;
constexpr int HORZSIZE = 4;
constexpr int VERTSIZE = 6;
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int BITSPIXEL = 12;
constexpr int PLANES = 14;
constexpr int NUMCOLORS = 24;
constexpr int RASTERCAPS = 38;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;

constexpr int DT_RASDISPLAY = 1;
constexpr int RC_BITBLT = 1;
constexpr int RC_DI_BITMAP = 0x80;
constexpr int RC_STRETCHBLT = 0x800;

// A memory context compatible with `hdc` (or with the screen when null),
// holding a 1 x 1 monochrome bitmap until another is selected.
HDC CreateCompatibleDC(HDC hdc);
BOOL DeleteDC(HDC hdc);

// Pushes the context's state (objects, colours, modes, origin, clip);
// returns its level. RestoreDC(hdc, -1) pops the last one.
int SaveDC(HDC hdc);
BOOL RestoreDC(HDC hdc, int saved);

int GetDeviceCaps(HDC hdc, int index);

BOOL SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT previous);
BOOL GetViewportOrgEx(HDC hdc, LPPOINT origin);
BOOL OffsetViewportOrgEx(HDC hdc, int dx, int dy, LPPOINT previous);

// Clipping to rectangles (logical coordinates).
constexpr int ERROR = 0;
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom);
int GetClipBox(HDC hdc, LPRECT rect);
