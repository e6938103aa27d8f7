/*
 * Checks that the updater and the file both exist, then starts the updater through the shell.
 */
#include "shell/updater.h"

#include "platform/desktop/shell_execute.h"
#include "platform/kernel/kernel.h"
#include "platform/user/window.h"
#include "shell/module_sibling.h"

std::u16string UpdaterParameters(LPCWSTR application, LPCWSTR file, LPCWSTR version) {
  // The quotes keep an application name or path with spaces together as one argument.
  return u"-app=\"" + std::u16string(application) + u"\" -file=\"" + file + u"\" -version=" + version;
}

BOOL LaunchUpdater(LPCWSTR application, LPCWSTR file, LPCWSTR version) {
  if (!application || !file || !version) return 0;
  WCHAR updater[MAX_PATH];
  if (!GetModuleSiblingPath(updater, u"ZUpdate.exe", nullptr) ||
      GetFileAttributesW(updater) == INVALID_FILE_ATTRIBUTES || GetFileAttributesW(file) == INVALID_FILE_ATTRIBUTES) {
    return 0;
  }
  // info.lpParameters only points into this string, so it has to outlive the ShellExecuteExW call.
  const std::u16string parameters = UpdaterParameters(application, file, version);
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = SEE_MASK_FLAG_NO_UI;
  info.lpFile = updater;
  info.lpParameters = parameters.c_str();
  info.nShow = SW_SHOWNORMAL;
  info.hInstApp = GetModuleHandleW(nullptr);
  return ShellExecuteExW(&info);
}
