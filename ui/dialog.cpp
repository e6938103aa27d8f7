/*
 * Runs dialogs built from template resources, modal or modeless, and passes their messages to
 * handler methods. Create and DoModal record the mode, load the template and give the object to
 * FrameworkWndProc as the creation parameter; WindowProc then sorts the messages. Teardown runs
 * from WM_DESTROY to WM_FINALMESSAGE, where a modeless dialog deletes itself. The count of live
 * dialogs is shared by all of them and decides when the title font is released.
 */
#include "ui/dialog.h"

#include "platform/gdi/gdi.h"
#include "platform/kernel/kernel.h"
#include "platform/desktop/input_panel.h"
#include "platform/user/controls/controls.h"
#include "ui/app_instance.h"
#include "ui/dialog_font.h"
#include "ui/help.h"
#include "ui/input_panel_fit.h"

namespace {
int live_dialogs = 0;
// Receives OnNotify's result while a notification is routed through a dialog.
LRESULT dialog_notify_result = 0;

// Message number 4 is reserved: the platform defines no message for it.
// Dialogs answer it as handled with result 0, so it never reaches the
// platform's default dialog handling.
constexpr UINT kReservedMessage = 4;
constexpr WORD kCloseCommand = 8;
// The shell's notice that the display was reset, as after a rotation.
constexpr WPARAM kDisplayReset = 0x3002;
constexpr COLORREF kTitleColor = RGB(0, 0, 156);

void SetDialogResult(HWND window, LRESULT value) { SetWindowLongW(window, DWL_MSGRESULT, value); }
}  // namespace

Dialog::Dialog(UINT template_id, HWND parent, HINSTANCE instance)
    : parent_(parent), templateId_(template_id) {
  instance_ = instance ? instance : AppInstance();
  ++live_dialogs;
}

Dialog::~Dialog() {
  if (--live_dialogs == 0) ReleaseDialogTitleFont();
}

int Dialog::LiveCount() { return live_dialogs; }

void Dialog::OnFinalMessage() {
  // A modeless dialog must therefore be allocated with new and not be used after its window is
  // gone. A modal one stays with the caller of DoModal.
  if (modeless_) delete this;
}

LPCDLGTEMPLATEW Dialog::LoadTemplate() const {
  HRSRC found = FindResourceW(instance_, MAKEINTRESOURCEW(templateId_), RT_DIALOG);
  if (!found) return nullptr;
  HGLOBAL loaded = LoadResource(instance_, found);
  return loaded ? static_cast<LPCDLGTEMPLATEW>(LockResource(loaded)) : nullptr;
}

BOOL Dialog::Create() {
  // Set before the window exists, because messages sent during creation may already depend on the
  // mode.
  modeless_ = 1;
  LPCDLGTEMPLATEW tmpl = LoadTemplate();
  if (!tmpl) return 0;
  window_ = CreateDialogIndirectParamW(instance_, tmpl, parent_, &FrameworkWndProc,
                                       reinterpret_cast<LPARAM>(this));
  return window_ != nullptr;
}

INT_PTR Dialog::DoModal() {
  modeless_ = 0;
  LPCDLGTEMPLATEW tmpl = LoadTemplate();
  // The same value DialogBoxIndirectParamW returns on failure, so callers have one error value to
  // test.
  if (!tmpl) return -1;
  return DialogBoxIndirectParamW(instance_, tmpl, parent_, &FrameworkWndProc, reinterpret_cast<LPARAM>(this));
}

void Dialog::EndDialog(INT_PTR result) {
  if (!window_) return;
  if (modeless_) {
    // Destroying the window leads to OnFinalMessage, which deletes this object, so no member may
    // be touched afterwards. The result is dropped in this mode.
    DestroyWindow(window_);
  } else {
    ::EndDialog(window_, result);
  }
}

// Compares with the size seen last and records the new one. WM_SIZE and the display notice may
// both report one change; whichever comes first triggers the layout, and the other finds nothing
// new.
bool Dialog::ClientSizeChanged() {
  RECT client{};
  GetClientRect(window_, &client);
  const int width = client.right - client.left;
  const int height = client.bottom - client.top;
  if (width == lastClientWidth_ && height == lastClientHeight_) return false;
  lastClientWidth_ = width;
  lastClientHeight_ = height;
  return true;
}

LRESULT Dialog::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_NOTIFY:
      dialog_notify_result = 0;
      if (!OnNotify(wparam, lparam, &dialog_notify_result)) return 0;
      // A dialog procedure's return value says only whether the message was handled; the real
      // result has to travel in DWL_MSGRESULT.
      SetDialogResult(window_, dialog_notify_result);
      return 1;
    case WM_HELP:
      SendMessageW(window_, WM_COMMAND, IDM_HELP_COMMAND, 0);
      return 1;
    case WM_DESTROY:
      // The order matters: OnDestroy still has its window, default handling follows, and
      // WM_FINALMESSAGE goes last because it may delete this object.
      OnDestroy();
      DefWindowProcW(window_, message, wparam, lparam);
      SendMessageW(window_, WM_FINALMESSAGE, 0, 0);
      return 0;
    case kReservedMessage:
      SetDialogResult(window_, 0);
      return 1;
    case WM_SIZE:
      // The minimized test comes first so that a minimized size is not recorded as the last one.
      if (wparam != SIZE_MINIMIZED && ClientSizeChanged()) OnClientSizeChanged();
      return 0;
    case WM_CLOSE:
      EndDialog(IDCANCEL);
      return 0;
    case WM_SETTINGCHANGE:
      if (wparam == kDisplayReset && ClientSizeChanged()) OnClientSizeChanged();
      return OnSettingChange(wparam, lparam);
    case WM_COMMAND:
      // Has to run before OnCommand, which may end the dialog and, if modeless, delete this
      // object.
      TrackTextFocus(wparam, reinterpret_cast<HWND>(lparam));
      return OnCommand(wparam, lparam);
    case WM_INITMENUPOPUP:
      OnInitMenuPopup(reinterpret_cast<HMENU>(wparam));
      return 0;
    case WM_CTLCOLORSTATIC: {
      HWND control = reinterpret_cast<HWND>(lparam);
      if (control && control == title_) {
        SetTextColor(reinterpret_cast<HDC>(wparam), kTitleColor);
        // Colour messages are an exception among dialog messages: the brush itself is returned,
        // not a handled flag.
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_STATIC));
      }
      const int id = control ? GetDlgCtrlID(control) : 0;
      if ((control && control == separator_) || (id >= IDC_FIRST_SEPARATOR && id <= IDC_LAST_SEPARATOR)) {
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOWFRAME));
      }
      return 0;
    }
    case WM_FINALMESSAGE:
      // Cleared before OnFinalMessage, since that call may delete the object and window_ with it.
      SetWindowLongW(window_, GWL_USERDATA, 0);
      OnFinalMessage();
      return 0;
    default:
      return 0;
  }
}

BOOL Dialog::OnCommand(WPARAM wparam, LPARAM) {
  // Only the low word, the command id, is looked at. For OK, Cancel and close it also becomes the
  // dialog's result.
  const WORD command = LOWORD(wparam);
  if (command == IDM_HELP_COMMAND) {
    LPCWSTR help_file = CurrentAppHelpFile();
    if (help_file && help_file[0]) LaunchHelp(window_, help_file, nullptr);
  } else if (command == IDOK || command == IDCANCEL || command == kCloseCommand) {
    EndDialog(command);
  }
  return 0;
}

BOOL Dialog::OnInitDialog() {
  if (Item(IDC_DIALOG_TITLE)) SetupTitle(IDC_DIALOG_TITLE, true);
  return 1;
}

void Dialog::OnDestroy() { SetSipShown(window_, false); }

void Dialog::OnClientSizeChanged() {
  const int screen_width = GetSystemMetrics(SM_CXSCREEN);
  const int line_height = GetSystemMetrics(SM_CYBORDER);
  auto stretch = [&](HWND line) {
    RECT r{};
    GetWindowRect(line, &r);
    // GetWindowRect gives screen coordinates, but a child window is placed in its parent's client
    // coordinates.
    POINT corner{r.left, r.top};
    ScreenToClient(window_, &corner);
    SetWindowPos(line, nullptr, 0, corner.y, screen_width, line_height, SWP_NOZORDER);
    SendMessageW(line, STM_SETIMAGE, 0, 0);
  };
  if (separator_ && IsWindow(separator_)) stretch(separator_);
  for (int id = IDC_FIRST_SEPARATOR; id <= IDC_LAST_SEPARATOR; ++id) {
    HWND line = Item(id);
    // Separator ids must run without gaps from the first one: a missing id ends the loop and later
    // lines are not stretched.
    if (!line) break;
    stretch(line);
  }
}
