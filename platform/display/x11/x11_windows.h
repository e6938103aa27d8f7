// The window members of the X11 driver: top-level windows as X windows, their
// presentation, the event reader and other processes' windows.
#pragma once

#include "platform/display/driver.h"

namespace z::display::x11 {

// x11_windows.cpp
NativeWindow CreateNativeWindow(const NativeWindowDesc& desc);
void DestroyNativeWindow(NativeWindow window);
void ConfigureNativeWindow(NativeWindow window, const NativeWindowDesc& desc);
void ShowNativeWindow(NativeWindow window, bool visible);
void SetNativeWindowIcon(NativeWindow window, const IconImage* images, int count);
// x11_activation.cpp
bool ActivateNativeWindow(NativeWindow window);
NativeWindow GetActiveNativeWindow();
// x11_foreign.cpp
bool GetNativeWindowInfo(NativeWindow window, NativeWindowInfo* out);
void EnumNativeWindows(NativeWindowVisitor visit, void* context);
// x11_geometry.cpp
bool GetNativeWindowBounds(NativeWindow window, bool withFrame, RECT* out);
int GetMonitors(RECT* out, int capacity);
bool GetPointerPosition(POINT* out);
bool GetPointerImage(PointerImage* out);
// x11_clipboard.cpp
bool OfferClipboard(const ClipboardItem* items, int count);
// x11_present.cpp
void PresentNativeWindow(NativeWindow window, const PixelBuffer& store, const RECT& dirty);
void ReleasePresentation(NativeWindow window);
// x11_cursor.cpp
void SetNativeCursor(PointerShape shape);
void DefineCurrentCursor(unsigned long window);  // for a new window
// x11_events.cpp: the reader thread starts with the sink and stops at Close.
void SetEventSink(EventSink sink);
void StopEvents();
// Our own round trips may have read events off the connection: look now.
void WakeEventReader();

}  // namespace z::display::x11
