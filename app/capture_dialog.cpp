#include "app/capture_dialog.h"

#include "app/capture_settings.h"
#include "app/pump.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/kernel.h"
#include "platform/user/user.h"
#include "shell/regkey.h"
#include "ui/help.h"

DWORD AutoSaveFlag = 0;

namespace {
constexpr DWORD kAfterNowWaitMs = 50;
constexpr DWORD kAfterLaterWaitMs = 10000;
}  // namespace

CaptureDialog::CaptureDialog(HWND parent, HINSTANCE instance) : Dialog(IDD_CAPTURE, parent, instance) {}

CaptureDialog::~CaptureDialog() {
  if (classAtom_) UnregisterClassW(kCaptureClass, instance_);
}

// The object belongs to WinMain, which destroys it.
void CaptureDialog::OnFinalMessage() {}

// The template names this class, so it must exist before the window is made.
// A dialog's class runs the platform's dialog procedure, which calls ours.
void CaptureDialog::RegisterCaptureClass() {
  WNDCLASSW wc{};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = &DefDlgProcW;
  wc.cbWndExtra = DLGWINDOWEXTRA;
  wc.hInstance = instance_;
  wc.hIcon = LoadIconW(instance_, MAKEINTRESOURCEW(IDI_APP));
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = kCaptureClass;
  classAtom_ = RegisterClassW(&wc);
}

int CaptureDialog::RunModeless() {
  if (!classAtom_) RegisterCaptureClass();
  if (!Create()) return 0;
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (window_ && IsDialogMessageW(window_, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return result_;
}

BOOL CaptureDialog::OnInitDialog() {
  {
    RegKey settings(kCaptureSettingsKey, HKEY_LOCAL_MACHINE);
    if (settings.Open(nullptr, false) && settings.GetDword(kAutoSaveValue, &AutoSaveFlag) && AutoSaveFlag) {
      SetCheck(IDC_SAVE_AUTOMATICALLY, 1);
    }
  }
  SetWindowPos(window_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  SetBoldFont(IDC_NOW);
  return Dialog::OnInitDialog();
}

BOOL CaptureDialog::OnCommand(WPARAM wparam, LPARAM lparam) {
  const int command = LOWORD(wparam);
  if (command != kCapture && command != kCaptureLater && command != kCancelled) {
    return Dialog::OnCommand(wparam, lparam);
  }
  result_ = command;
  PostMessageW(window_, WM_CLOSE, 0, 0);
  return 0;
}

LRESULT CaptureDialog::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_HELP:
      LaunchHelp(window_, kHelpFile, kHelpTopic);
      return 0;
    case WM_CLOSE:
      OnClose();
      return 1;
    default:
      return Dialog::WindowProc(message, wparam, lparam);
  }
}

// Remembers the choice (only for a capture), takes the window off the screen,
// lets the windows it covered repaint, waits, and ends the loop.
void CaptureDialog::OnClose() {
  if (result_ == kCapture || result_ == kCaptureLater) {
    AutoSaveFlag = IsChecked(IDC_SAVE_AUTOMATICALLY) ? 1 : 0;
    RegKey settings(kCaptureSettingsKey, HKEY_LOCAL_MACHINE);
    if (settings.Open(nullptr, true)) settings.SetDword(kAutoSaveValue, AutoSaveFlag);
  }
  Dialog::WindowProc(WM_CLOSE, 0, 0);
  PumpMessages();
  if (result_ == kCapture) Sleep(kAfterNowWaitMs);
  if (result_ == kCaptureLater) {
    Sleep(kAfterLaterWaitMs);
    result_ = kCapture;
  }
  PostQuitMessage(0);
}
