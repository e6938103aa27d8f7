#include "ui/wnd.h"

#include "platform/desktop/input_panel.h"

namespace {
constexpr WPARAM kSipSettingCode = SPI_SETSIPINFO;

Wnd* ObjectOf(HWND window) { return reinterpret_cast<Wnd*>(GetWindowLongW(window, GWL_USERDATA)); }
}  // namespace

// One procedure for framework window classes, subclassed windows and dialogs.
// Until the creation or dialog-initialisation message binds an object, the
// platform's default procedure handles everything.
LRESULT FrameworkWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_CREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
    if (!create) return DefWindowProcW(window, message, wparam, lparam);
    auto* object = static_cast<Wnd*>(create->lpCreateParams);
    object->Bind(window);
    const int result = object->OnCreate(create);
    if (result == 0) object->OnCreated(create);
    return result;
  }
  if (message == WM_INITDIALOG) {
    auto* object = reinterpret_cast<Wnd*>(lparam);
    if (!object) return DefWindowProcW(window, message, wparam, lparam);
    object->Bind(window);
    const BOOL result = object->OnInitDialog();
    SendMessageW(window, WM_SETTINGCHANGE, kSipSettingCode, 0);
    return result;
  }
  Wnd* object = ObjectOf(window);
  if (!object) return DefWindowProcW(window, message, wparam, lparam);
  return object->WindowProc(message, wparam, lparam);
}
