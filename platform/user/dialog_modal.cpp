// Modal dialogs: the owner is disabled, a message loop of its own runs until
// EndDialog; EndDialog itself.
#include "platform/user/input.h"
#include "platform/user/messages.h"
#include "platform/user/window_pos.h"
#include "platform/user/wm_dialog.h"

namespace z::user {

namespace {

// The top-level window a modal dialog of `parent` disables; null when it
// is already disabled (an outer dialog keeps it so).
HWND DisableOwner(HWND parent) {
  HWND owner = nullptr;
  {
    Guard hold(Lock());
    Window* w = Find(parent);
    if (!w) return nullptr;
    owner = TopLevelOf(w)->handle;
  }
  if (!IsWindowEnabled(owner)) return nullptr;
  EnableWindow(owner, FALSE);
  return owner;
}

bool Ended(HWND dialog) {
  Guard hold(Lock());
  DialogData* d = DialogOf(dialog);
  return !d || d->ended;
}

INT_PTR Result(HWND dialog) {
  Guard hold(Lock());
  DialogData* d = DialogOf(dialog);
  return d && d->ended ? d->result : -1;
}

INT_PTR RunModal(HWND dialog, HWND disabledOwner) {
  MSG msg{};
  while (!Ended(dialog)) {
    if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      // Shown once there is nothing else to do, whatever the template said.
      if (!IsWindowVisible(dialog) && !Ended(dialog)) ShowWindow(dialog, SW_SHOWNORMAL);
      WaitMessage();
      continue;
    }
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));  // for the loop outside
      break;
    }
    if (!IsDialogMessageW(dialog, &msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  const INT_PTR result = Result(dialog);
  if (disabledOwner) EnableWindow(disabledOwner, TRUE);
  DestroyWindow(dialog);
  return result;
}

INT_PTR Modal(HINSTANCE instance, const DialogTemplate& t, HWND parent, DLGPROC proc, LPARAM param) {
  HWND owner = parent ? DisableOwner(parent) : nullptr;
  HWND dialog = CreateDialogFromTemplate(instance, t, parent, proc, param, owner);
  if (!dialog) {
    if (owner) EnableWindow(owner, TRUE);
    return -1;
  }
  return RunModal(dialog, owner);
}

}  // namespace

}  // namespace z::user

using namespace z::user;

INT_PTR DialogBoxIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW dialogTemplate, HWND parent, DLGPROC proc,
                                LPARAM initParam) {
  z::DialogTemplate t;
  if (!ParseTemplate(dialogTemplate, kInMemoryTemplateBound, &t)) return -1;
  return Modal(instance, t, parent, proc, initParam);
}

INT_PTR DialogBoxParamW(HINSTANCE instance, LPCWSTR templateName, HWND parent, DLGPROC proc, LPARAM initParam) {
  z::DialogTemplate t;
  if (!LoadTemplate(instance, templateName, &t)) return -1;
  return Modal(instance, t, parent, proc, initParam);
}

BOOL EndDialog(HWND dialog, INT_PTR result) {
  HWND owner = nullptr;
  {
    Guard hold(Lock());
    DialogData* d = DialogOf(dialog);
    if (!d) return FALSE;
    d->ended = true;
    d->result = result;
    owner = d->disabledOwner;
    d->disabledOwner = nullptr;
  }
  if (owner) EnableWindow(owner, TRUE);
  if (IsChild(dialog, GetFocus())) SetFocus(dialog);
  const bool wasActive = GetActiveWindow() == dialog;
  SetWindowPos(dialog, nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
  if (wasActive && owner) SetForegroundWindow(owner);
  PostMessageW(dialog, WM_NULL, 0, 0);  // wakes the modal loop
  return TRUE;
}
