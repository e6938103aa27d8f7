// Program entry: one instance, one capture per start.
#include "app/capture.h"
#include "app/capture_dialog.h"
#include "app/capture_warm_up.h"
#include "app/pump.h"
#include "platform/kernel/kernel.h"
#include "platform/user/user.h"
#include "ui/app_instance.h"

namespace {
constexpr int kClosePolls = 11;
constexpr DWORD kClosePollMs = 50;
constexpr DWORD kSettleMs = 200;

// "\ClassName" on the command line names the window to bring back afterwards.
HWND FindReturnWindow(LPCWSTR command_line) {
  if (!command_line || command_line[0] != u'\\') return nullptr;
  HWND window = FindWindowW(command_line + 1, nullptr);
  return window && IsWindow(window) ? window : nullptr;
}

// Waits until no window of the tool's class is left on the screen.
void WaitForDialogToClose() {
  for (int poll = 0; poll < kClosePolls; ++poll) {
    Sleep(kClosePollMs);
    if (!FindWindowW(kCaptureClass, nullptr)) break;
  }
}
}  // namespace

int WinMain(HINSTANCE instance, HINSTANCE, LPWSTR command_line, int) {
  HWND running = FindWindowW(kCaptureClass, nullptr);
  SetAppInstance(instance);
  if (running && IsWindow(running)) {
    if (!IsWindowVisible(running)) ShowWindow(running, SW_SHOW);
    SetForegroundWindow(running);
    return 0;
  }
  CaptureDialog dialog(nullptr, instance);
  const bool capture = dialog.RunModeless() == CaptureDialog::kCapture;
  HWND return_window = FindReturnWindow(command_line);
  if (capture) {
    {
      const CaptureWarmUp warmUp;  // ends with the waits, before the screen is read
      PumpMessages();
      WaitForDialogToClose();
      Sleep(kSettleMs);
    }
    CaptureScreenToFile(nullptr, instance, return_window);
  }
  if (return_window) SetForegroundWindow(return_window);
  return 0;
}
