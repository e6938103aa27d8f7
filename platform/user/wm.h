// The window manager's state: classes, windows and the one lock that guards
// them. Everything here is internal to platform/user.
//
// Rules: the lock guards every Window, WindowClass and Queue field. It is
// never held while a window procedure, a hook of the caller or a display
// driver call that may wait runs. Code outside the lock refers to windows by
// handle only and looks them up again after every call-out.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/display/driver.h"
#include "platform/kernel/types.h"
#include "platform/user/queue.h"
#include "platform/user/window.h"

namespace z::user {

struct Queue;
struct DialogData;

struct WindowClass {
  std::u16string name;
  ATOM atom = 0;
  WNDCLASSW wc{};  // lpszClassName points at name
  std::vector<BYTE> extra;
  int windows = 0;  // live windows of the class
};

// A top-level window's backing store: the client area's pixels (Bgrx32,
// top row first) that its DCs draw on and the display shows.
struct BackingStore {
  std::vector<DWORD> pixels;
  int width = 0;
  int height = 0;
  RECT dirty{};  // drawn, not yet presented (store coordinates)
  std::vector<HDC> liveDCs;  // contexts drawing on it, retargeted when it is resized
  display::PixelBuffer Buffer() {
    return {reinterpret_cast<BYTE*>(pixels.data()), static_cast<std::ptrdiff_t>(width) * 4, width, height,
            display::PixelLayout::Bgrx32};
  }
};

struct Window {
  HWND handle = nullptr;
  std::shared_ptr<WindowClass> cls;
  WNDPROC proc = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  Window* parent = nullptr;       // children only
  HWND owner = nullptr;           // top-level windows only
  std::vector<Window*> children;  // top of the z-order first
  RECT rect{};                    // in the parent's client coordinates; top-level: screen
  std::u16string text;
  LONG_PTR id = 0;
  HINSTANCE instance = nullptr;
  LONG_PTR userData = 0;
  std::vector<BYTE> extra;
  std::shared_ptr<Queue> queue;
  DWORD threadId = 0;
  bool destroying = false;
  // Painting: the update area (client coordinates, bounding box).
  RECT update{};
  bool needsPaint = false;
  bool needsErase = false;
  HICON icons[2] = {nullptr, nullptr};
  HCURSOR cursorOverride = nullptr;
  // Top-level windows.
  display::NativeWindow native = 0;
  std::unique_ptr<BackingStore> store;
  std::unique_ptr<DialogData> dialog;

  Window();
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  bool IsChild() const { return (style & WS_CHILD) != 0 && parent != nullptr; }
  int Width() const { return rect.right - rect.left; }
  int Height() const { return rect.bottom - rect.top; }
};

std::mutex& Lock();
using Guard = std::unique_lock<std::mutex>;

// Looks up a live window of this process (lock held); null for others.
Window* Find(HWND hwnd);
// The same, setting ERROR_INVALID_WINDOW_HANDLE when there is none.
Window* FindOrFail(HWND hwnd);
Window* TopLevelOf(Window* w);
// Top-level windows, topmost first.
std::vector<Window*>& TopLevels();
// Every live window, in creation order.
std::vector<Window*>& AllWindows();

// Registers a new window with a fresh handle; the manager owns it.
Window* AddWindow(std::unique_ptr<Window> w);
// Unlinks and frees a window (lock held).
void RemoveWindow(Window* w);
// Ends a window whose WM_NCCREATE refused (lock not held).
void DiscardWindow(HWND hwnd);

// The screen position of a window's client origin (lock held).
POINT ClientOrigin(const Window* w);
// Where a window's client origin lies in its top-level window's client area.
POINT OriginInTopLevel(const Window* w);
// The part of the window's client area that ancestors do not cut off, in
// the coordinates of its top-level window's client area (lock held).
RECT VisibleInTopLevel(const Window* w);
// True when w and all its ancestors are visible (lock held).
bool ReallyVisible(const Window* w);
// The window under a screen point: the topmost visible top-level window and
// its deepest visible child there (a disabled child gives its parent).
Window* WindowAtScreenPoint(POINT p);
// The same inside one window, for a point in its client coordinates.
Window* ChildAtPoint(Window* w, POINT clientPoint);

// Calls the window's procedure without the lock (0 when it is gone).
LRESULT CallProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Foreign windows (other processes' top-level windows) get handles of their own.
HWND ForeignHandle(display::NativeWindow native);
display::NativeWindow ForeignNative(HWND hwnd);  // 0 when hwnd is not one
// Our top-level window shown by a native window, or null (lock held).
Window* TopLevelOfNative(display::NativeWindow native);
// The handle for a native window: ours or foreign (lock held).
HWND HandleOfNative(display::NativeWindow native);

// The display in use, with the window manager's event sink installed.
const display::Driver& Display();

// Runs the control classes' registrars once (first use of the manager).
void EnsureBuiltinClasses();

// UTF-8 for the display.
std::string Utf8(const std::u16string& text);

}  // namespace z::user
