// The bridge between top-level windows and the display (internal, lock held
// unless said otherwise).
#pragma once

#include "platform/user/wm.h"

namespace z::user {

// Makes the native window and the backing store of a new top-level window.
void CreateNativeFor(Window* w, LPCWSTR title);
// Applies the window's title, bounds, owner and stacking to its native
// window; with raise it also goes to the top of its layer.
void ConfigureNative(Window* w, bool raise = true);
// Gives the native window the pictures of the window's icon again.
void UpdateNativeIcon(Window* w);
// Sizes the backing store to the client area, keeping what it held.
void ResizeStore(Window* w);
// Shows the part of the store drawn since the last time.
void PresentDirty(Window* top);
// Adds a rectangle of the top-level window's client area to what must be shown.
void MarkDirty(Window* top, const RECT& area);

// WM_DESTROY handling of the native side: gone from the screen at once.
void DestroyNativeOf(Window* w);

}  // namespace z::user
