// A program object bound to a platform window. The window's user-data slot
// (GWL_USERDATA) holds the object's address while it is attached; the one
// shared procedure, FrameworkWndProc, routes each message to the object's
// virtual operations.
#pragma once

#include "platform/kernel/types.h"
#include "platform/user/user.h"

// The private message sent after the platform's own destroy processing; the
// last message an object sees.
constexpr UINT WM_FINALMESSAGE = 0x7FFF;
// The help command a help message (WM_HELP) is turned into.
constexpr WORD IDM_HELP_COMMAND = 0xE146;

LRESULT FrameworkWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

class Wnd {
 public:
  Wnd() = default;
  Wnd(const Wnd&) = delete;
  Wnd& operator=(const Wnd&) = delete;

  // Virtual operations, in the order of the object's table.
  virtual void OnFinalMessage() {}
  virtual LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam);
  virtual BOOL OnNotify(WPARAM wparam, LPARAM lparam, LRESULT* result);
  virtual LRESULT OnSettingChange(WPARAM wparam, LPARAM lparam);
  virtual BOOL OnCommand(WPARAM wparam, LPARAM lparam);
  virtual void OnInitMenuPopup(HMENU menu);
  virtual void OnSipChange(const RECT& visible_desktop, DWORD sip_flags);
  virtual void OnCreated(const CREATESTRUCTW* create);
  virtual int OnCreate(const CREATESTRUCTW* create);
  virtual BOOL OnInitDialog();
  virtual void OnDestroy();
  virtual BOOL SubclassDlgItem(int item_id, HWND parent);
  // A window that outlives its object no longer reaches it.
  virtual ~Wnd();

  BOOL Create(LPCWSTR class_name, DWORD style, const RECT* rect, HINSTANCE instance, HWND parent,
              UINT child_id);
  BOOL Attach(HWND window);
  BOOL Detach();
  BOOL ModifyStyle(int index, DWORD remove, DWORD add, UINT position_flags);
  // The shell menu bar from tool-bar resource resource_id (0: resource 701,
  // whose first button is then dropped).
  BOOL CreateMenuBar(UINT resource_id, bool hide_sip_button);
  void SetWindowIcons(UINT icon_id);

  HWND Window() const { return window_; }
  HINSTANCE Instance() const { return instance_; }
  HWND MenuBar() const { return menuBar_; }

 protected:
  // The recorded previous procedure for attached windows, else the platform's.
  LRESULT DefaultProc(UINT message, WPARAM wparam, LPARAM lparam);

  WNDPROC previousProc_ = nullptr;
  HWND menuBar_ = nullptr;
  HINSTANCE instance_ = nullptr;
  HWND window_ = nullptr;

 private:
  friend LRESULT FrameworkWndProc(HWND, UINT, WPARAM, LPARAM);
  void Bind(HWND window);
};
