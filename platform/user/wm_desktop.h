// The desktop window: the screen, parent of every top-level window (internal).
#pragma once

#include "platform/kernel/types.h"

namespace z::user {

// Our window handles are even; this odd one is never given to a window.
inline HWND DesktopHandle() { return reinterpret_cast<HWND>(static_cast<UINT_PTR>(0x10001)); }

// The screen rectangle.
RECT ScreenRect();

}  // namespace z::user
