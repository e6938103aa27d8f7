// The window members of the headless driver (headless_windows.cpp): native
// windows kept in memory and composited onto the virtual desktop.
#pragma once

#include "platform/display/driver.h"

namespace z::display::headless {

void SetEventSink(EventSink sink);
NativeWindow CreateNativeWindow(const NativeWindowDesc& desc);
void DestroyNativeWindow(NativeWindow window);
void ConfigureNativeWindow(NativeWindow window, const NativeWindowDesc& desc);
void PresentNativeWindow(NativeWindow window, const PixelBuffer& store, const RECT& dirty);
void SetNativeCursor(PointerShape shape);
void ShowNativeWindow(NativeWindow window, bool visible);
bool ActivateNativeWindow(NativeWindow window);
NativeWindow GetActiveNativeWindow();
bool GetNativeWindowInfo(NativeWindow window, NativeWindowInfo* out);
void EnumNativeWindows(NativeWindowVisitor visit, void* context);
bool GetNativeWindowBounds(NativeWindow window, bool withFrame, RECT* out);  // no frames here
int GetMonitors(RECT* out, int capacity);  // the desktop is one monitor

// For the input of headless_input.cpp: the visible window under a desktop
// point (its client coordinates in *client), the active window, the sink.
NativeWindow WindowAt(POINT desktop, POINT* client);
NativeWindow KeyboardWindow();
void Deliver(const Event& event);
PointerShape CurrentCursor();

}  // namespace z::display::headless
