// Processes and the program entry.
#pragma once

#include "platform/kernel/handles.h"
#include "platform/kernel/types.h"

#include <string>
#include <string_view>
#include <vector>

struct STARTUPINFOW {
  DWORD cb;
  LPWSTR lpReserved;
  LPWSTR lpDesktop;
  LPWSTR lpTitle;
  DWORD dwX, dwY, dwXSize, dwYSize, dwXCountChars, dwYCountChars, dwFillAttribute;
  DWORD dwFlags;
  WORD wShowWindow;
  WORD cbReserved2;
  LPBYTE lpReserved2;
  HANDLE hStdInput, hStdOutput, hStdError;
};
using LPSTARTUPINFOW = STARTUPINFOW*;

struct PROCESS_INFORMATION {
  HANDLE hProcess;
  HANDLE hThread;
  DWORD dwProcessId;
  DWORD dwThreadId;
};
using LPPROCESS_INFORMATION = PROCESS_INFORMATION*;

// Starts a program directly (never through a shell) with an argument vector.
// With an application name (a device path, or a bare name looked up in the
// program's folder and then "\Windows"; "X.exe" is also found as "X"), the
// command line holds the arguments only, as on the handheld; without one,
// the command line's first word names the program. The command line is split
// by the usual rules: blanks separate, "..." quotes, \" is a quote, and 2n
// backslashes before a quote stand for n. The environment is inherited;
// start-up information, creation flags and handle inheritance are accepted
// and ignored. hProcess and hThread both wait for the process to end;
// dwThreadId is the id of its first thread.
BOOL CreateProcessW(LPCWSTR applicationName, LPWSTR commandLine,
                    LPSECURITY_ATTRIBUTES processSecurity, LPSECURITY_ATTRIBUTES threadSecurity,
                    BOOL inheritHandles, DWORD creationFlags, LPVOID environment,
                    LPCWSTR currentDirectory, LPSTARTUPINFOW startupInfo,
                    LPPROCESS_INFORMATION processInformation);
// STILL_ACTIVE (259) while running; a process ended by a signal reports
// 128 + the signal number.
BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode);
DWORD GetCurrentProcessId();

// The program's entry, defined by the program. The layer's main (static
// library platform_entry) calls it with the program's instance, no previous
// instance, the arguments after the program name joined by single spaces,
// and SW_SHOWNORMAL; the process exits with its result.
int WinMain(HINSTANCE instance, HINSTANCE previous, LPWSTR commandLine, int showCommand);

namespace z {

// Splits a command line by the rules above.
std::vector<std::u16string> SplitCommandLine(std::u16string_view commandLine);

}  // namespace z
