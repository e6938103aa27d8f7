/*
 * Asks the shell to open a file; the no-UI flag keeps the shell from showing an error box if that
 * fails.
 */
#include "app/open_with_shell.h"

#include "platform/desktop/shell_execute.h"
#include "platform/user/user.h"

void OpenWithShell(LPCWSTR path, HWND window, bool with_a) {
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = SEE_MASK_FLAG_NO_UI;
  info.hwnd = window;
  info.lpVerb = u"Open";
  info.lpFile = path;
  info.lpParameters = with_a ? u"-a" : nullptr;
  info.nShow = SW_SHOWNORMAL;
  ShellExecuteExW(&info);
}
