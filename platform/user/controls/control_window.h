// The frame every control of this folder is built on: its state object lives
// in the window's extra bytes, is made on the first message and deleted after
// WM_NCDESTROY once no message of the window is being handled any more (a
// parent may destroy a control from inside a notification the control sent).
#pragma once

#include <new>

#include "platform/kernel/types.h"
#include "platform/user/messages.h"
#include "platform/user/paint.h"
#include "platform/user/window.h"

namespace z::controls {

class ControlWindow {
 public:
  explicit ControlWindow(HWND hwnd) : hwnd_(hwnd) {}
  ControlWindow(const ControlWindow&) = delete;
  ControlWindow& operator=(const ControlWindow&) = delete;

  HWND Hwnd() const { return hwnd_; }

 protected:
  DWORD Style() const { return static_cast<DWORD>(GetWindowLongW(hwnd_, GWL_STYLE)); }
  bool Enabled() const;
  // The window the control reports to (its parent; popups name their own).
  HWND NotifyTarget() const { return notifyTarget_ ? notifyTarget_ : GetParent(hwnd_); }
  void SetNotifyTarget(HWND target) { notifyTarget_ = target; }
  int Id() const;
  // WM_COMMAND with the control's id and the code, the control in lParam.
  void NotifyCommand(WORD code) const;
  // WM_NOTIFY with the header filled in; the parent's answer.
  LRESULT NotifyParent(UINT code, NMHDR* header) const;
  // True while the window exists (false once a notification destroyed it).
  bool Alive() const { return !destroyed_; }

  void Redraw() const;
  HFONT Font() const;
  // What every control does with a message it does not handle itself:
  // WM_SETFONT / WM_GETFONT keep the font, WM_ENABLE and WM_SETTEXT redraw,
  // the rest goes to DefWindowProcW.
  LRESULT Common(UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT Default(UINT msg, WPARAM wParam, LPARAM lParam) const { return DefWindowProcW(hwnd_, msg, wParam, lParam); }

 private:
  template <class Control>
  friend LRESULT ControlProc(HWND, UINT, WPARAM, LPARAM);

  HWND hwnd_;
  HWND notifyTarget_ = nullptr;
  HFONT font_ = nullptr;
  int depth_ = 0;
  bool destroyed_ = false;
};

// The window procedure of a control class; Control derives from
// ControlWindow, is constructible from its HWND and has
// LRESULT Handle(UINT, WPARAM, LPARAM) and void Paint(). Controls paint all
// of their area, so the background is never erased first.
template <class Control>
LRESULT ControlProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* control = reinterpret_cast<Control*>(GetWindowLongW(hwnd, 0));
  if (!control) {
    if (msg == WM_NCDESTROY) return DefWindowProcW(hwnd, msg, wParam, lParam);
    control = new (std::nothrow) Control(hwnd);
    if (!control) return msg == WM_NCCREATE ? FALSE : DefWindowProcW(hwnd, msg, wParam, lParam);
    SetWindowLongW(hwnd, 0, reinterpret_cast<LONG_PTR>(control));
  }
  ++control->depth_;
  LRESULT result;
  switch (msg) {
    case WM_NCDESTROY:
      control->destroyed_ = true;
      SetWindowLongW(hwnd, 0, 0);
      result = DefWindowProcW(hwnd, msg, wParam, lParam);
      break;
    case WM_ERASEBKGND: result = 1; break;
    case WM_PAINT:
      control->Paint();
      result = 0;
      break;
    default: result = control->Handle(msg, wParam, lParam); break;
  }
  if (--control->depth_ == 0 && control->destroyed_) delete control;
  return result;
}

// A class description for RegisterClassW with room for the state pointer.
template <class Control>
WNDCLASSW ControlClass(LPCWSTR name, UINT classStyle = 0) {
  WNDCLASSW wc{};
  wc.style = classStyle | CS_GLOBALCLASS;
  wc.lpfnWndProc = &ControlProc<Control>;
  wc.cbWndExtra = sizeof(LONG_PTR);
  wc.lpszClassName = name;
  return wc;
}

}  // namespace z::controls
