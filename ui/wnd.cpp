/*
 * Binds objects to windows and dispatches their messages. A window is bound either during
 * creation, through Bind, or later by Attach, which also swaps the window procedure and records
 * the old one in previousProc_. WindowProc then calls the virtual operations and hands what they
 * leave to DefaultProc. Destruction runs in a fixed order: OnDestroy, default processing, then
 * WM_FINALMESSAGE, which unbinds the object before calling OnFinalMessage.
 */
#include "ui/wnd.h"

#include "platform/gdi/gdi.h"
#include "platform/desktop/menu_bar.h"
#include "platform/desktop/input_panel.h"
#include "ui/app_instance.h"
#include "ui/input_panel_fit.h"

namespace {
// Receives OnNotify's result while a notification is routed; all windows
// live on one thread, so one variable serves every object.
LRESULT notify_result = 0;

constexpr WPARAM kSipSettingCode = SPI_SETSIPINFO;
constexpr UINT kDefaultMenuBar = 701;
}  // namespace

void Wnd::Bind(HWND window) {
  window_ = window;
  SetWindowLongW(window, GWL_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

LRESULT Wnd::DefaultProc(UINT message, WPARAM wparam, LPARAM lparam) {
  if (previousProc_) return CallWindowProcW(previousProc_, window_, message, wparam, lparam);
  return DefWindowProcW(window_, message, wparam, lparam);
}

LRESULT Wnd::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_NOTIFY:
      // Cleared first, so a handler that reports success without setting a result answers 0.
      notify_result = 0;
      if (OnNotify(wparam, lparam, &notify_result)) return notify_result;
      return DefaultProc(message, wparam, lparam);
    case WM_DESTROY:
      OnDestroy();
      DefaultProc(message, wparam, lparam);
      // Sent while the object is still bound, or it would not arrive here. An override of
      // OnFinalMessage may delete the object, so no member is touched afterwards.
      SendMessageW(window_, WM_FINALMESSAGE, 0, 0);
      return 0;
    case WM_SETTINGCHANGE:
      return OnSettingChange(wparam, lparam);
    case WM_HELP:
      // Help requests become a command, so OnCommand can handle them like a menu choice.
      SendMessageW(window_, WM_COMMAND, IDM_HELP_COMMAND, 0);
      return 1;
    case WM_COMMAND:
      if (OnCommand(wparam, lparam)) return 1;
      return DefaultProc(message, wparam, lparam);
    case WM_INITMENUPOPUP:
      OnInitMenuPopup(reinterpret_cast<HMENU>(wparam));
      return 0;
    case WM_FINALMESSAGE:
      if (previousProc_) SetWindowLongW(window_, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(previousProc_));
      SetWindowLongW(window_, GWL_USERDATA, 0);
      OnFinalMessage();
      return 0;
    default:
      return DefaultProc(message, wparam, lparam);
  }
}

Wnd::~Wnd() {
  // The slot is compared with this object because it may already be cleared or hold another
  // object's address; only a binding of its own is undone.
  if (window_ && IsWindow(window_) && GetWindowLongW(window_, GWL_USERDATA) == reinterpret_cast<LONG_PTR>(this)) {
    Detach();
  }
}

BOOL Wnd::OnNotify(WPARAM, LPARAM, LRESULT*) { return 0; }

LRESULT Wnd::OnSettingChange(WPARAM wparam, LPARAM) {
  // Other setting changes are answered with 1 and go no further. FrameworkWndProc sends this code
  // after OnInitDialog, so a dialog also learns the panel's state at the start.
  if (wparam != kSipSettingCode) return 1;
  SIPINFO info{};
  info.cbSize = sizeof info;
  if (SipGetInfo(&info)) OnSipChange(info.rcVisibleDesktop, info.fdwFlags);
  return 1;
}

BOOL Wnd::OnCommand(WPARAM, LPARAM) { return 0; }
void Wnd::OnInitMenuPopup(HMENU) {}
void Wnd::OnSipChange(const RECT&, DWORD) {}
void Wnd::OnCreated(const CREATESTRUCTW*) {}
int Wnd::OnCreate(const CREATESTRUCTW*) { return 0; }
BOOL Wnd::OnInitDialog() { return 1; }

void Wnd::OnDestroy() {
  if (menuBar_) {
    DestroyWindow(menuBar_);
    menuBar_ = nullptr;
  }
  SetSipShown(window_, false);
}

BOOL Wnd::SubclassDlgItem(int item_id, HWND parent) {
  if (!parent || !IsWindow(parent)) return 0;
  // An absent item yields a null handle, which Attach turns down.
  return Attach(GetDlgItem(parent, item_id));
}

BOOL Wnd::Create(LPCWSTR class_name, DWORD style, const RECT* rect, HINSTANCE instance, HWND parent,
                 UINT child_id) {
  // Cleared so that the comparison after creation shows whether Bind ran.
  window_ = nullptr;
  instance_ = instance;
  int x = 0, y = 0, width = CW_USEDEFAULT, height = CW_USEDEFAULT;
  if (rect) {
    x = rect->left;
    y = rect->top;
    width = rect->right - rect->left;
    height = rect->bottom - rect->top;
  }
  HWND created = CreateWindowExW(0, class_name, nullptr, style, x, y, width, height, parent,
                                 reinterpret_cast<HMENU>(static_cast<UINT_PTR>(child_id)), instance, this);
  if (!created) return 0;
  if (window_ == created) return 1;  // bound by FrameworkWndProc during creation
  // A class with a procedure of its own never called Bind, so the window is subclassed now.
  return Attach(created) && window_ != nullptr;
}

BOOL Wnd::Attach(HWND window) {
  if (!window || !IsWindow(window)) return 0;
  if (!window_) instance_ = AppInstance();
  window_ = window;
  // The old procedure must be read before it is replaced. The slot is filled before the swap too,
  // since FrameworkWndProc finds the object there.
  previousProc_ = reinterpret_cast<WNDPROC>(GetWindowLongW(window, GWL_WNDPROC));
  SetWindowLongW(window, GWL_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetWindowLongW(window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&FrameworkWndProc));
  // There is no creation data for an existing window, so OnCreate gets null; only -1 rejects the
  // window, which is then destroyed.
  if (OnCreate(nullptr) == -1) {
    DestroyWindow(window);
    window_ = nullptr;
    return 0;
  }
  return 1;
}

// Restores the procedure and empties the slot, but window_ keeps its handle.
BOOL Wnd::Detach() {
  if (!window_ || !IsWindow(window_)) return 0;
  if (previousProc_) SetWindowLongW(window_, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(previousProc_));
  SetWindowLongW(window_, GWL_USERDATA, 0);
  return 1;
}

BOOL Wnd::ModifyStyle(int index, DWORD remove, DWORD add, UINT position_flags) {
  const DWORD old_value = static_cast<DWORD>(GetWindowLongW(window_, index));
  // Removal comes first, so a bit named in both masks ends up set: 0110 with remove 0010 and add
  // 0011 gives 0111.
  const DWORD new_value = (old_value & ~remove) | add;
  if (new_value == old_value) return 0;
  SetWindowLongW(window_, index, static_cast<LONG_PTR>(new_value));
  if (position_flags) {
    SetWindowPos(window_, nullptr, 0, 0, 0, 0,
                 position_flags | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  return 1;
}

BOOL Wnd::CreateMenuBar(UINT resource_id, bool hide_sip_button) {
  SHMENUBARINFO info{};
  info.cbSize = sizeof info;
  info.hwndParent = window_;
  info.dwFlags = hide_sip_button ? SHCMBF_HIDESIPBUTTON : 0;
  info.nToolBarId = resource_id ? resource_id : kDefaultMenuBar;
  info.hInstRes = instance_;
  if (!SHCreateMenuBar(&info)) return 0;
  // The old bar goes only once the new one exists, so a failure leaves it in place.
  if (menuBar_) DestroyWindow(menuBar_);
  menuBar_ = info.hwndMB;
  if (!resource_id) SendMessageW(menuBar_, TB_DELETEBUTTON, 0, 0);
  return 1;
}

void Wnd::SetWindowIcons(UINT icon_id) {
  struct Size { int icon_kind; int width_metric; int height_metric; };
  const Size sizes[] = {{ICON_SMALL, SM_CXSMICON, SM_CYSMICON}, {ICON_BIG, SM_CXICON, SM_CYICON}};
  for (const Size& s : sizes) {
    HANDLE icon = LoadImageW(instance_, MAKEINTRESOURCEW(icon_id), IMAGE_ICON, GetSystemMetrics(s.width_metric),
                             GetSystemMetrics(s.height_metric), 0);
    // Each size is loaded by itself; if one fails, that icon stays as it was.
    if (icon) SendMessageW(window_, WM_SETICON, static_cast<WPARAM>(s.icon_kind), reinterpret_cast<LPARAM>(icon));
  }
}
