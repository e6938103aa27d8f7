/*
 * Joins a help file and a topic into a command line and starts the viewer with it. The fallback
 * file is held as a bare pointer, so its string must outlive its use here.
 */
#include "ui/help.h"

#include <string>

#include "platform/kernel/kernel.h"

namespace {
LPCWSTR app_help_file = nullptr;
}

LPCWSTR CurrentAppHelpFile() { return app_help_file; }
void SetCurrentAppHelpFile(LPCWSTR help_file) { app_help_file = help_file; }

BOOL LaunchHelp(HWND, LPCWSTR help_file, LPCWSTR topic) {
  if (!help_file || !help_file[0]) help_file = app_help_file;
  if (!help_file || !help_file[0]) return 0;
  std::u16string command = u"file:";
  command += help_file;
  command += u"#";
  command += (topic && topic[0]) ? topic : u"Main_Contents";
  PROCESS_INFORMATION process{};
  // CreateProcessW may write to the command line, so it gets the string's own buffer.
  if (!CreateProcessW(u"PegHelp.exe", command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr,
                      &process)) {
    return 0;
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return 1;
}
