// Opening documents and starting programs the shell's way (ShellExecuteExW).
//
// "Open" (or no verb) on a document, a folder or an http://, https:// or file:// address
// hands it to the desktop's default application: xdg-open, found on PATH,
// is started with the host path as its one argument (never through a shell)
// and the call returns as soon as it runs. lpParameters and nShow do not
// apply to documents and are ignored. A program (a name ending in ".exe", or
// a host file that is executable and an ELF binary or a script) is started
// with lpParameters as its command line through CreateProcessW. Nothing is
// ever shown to the user; SEE_MASK_FLAG_NO_UI changes nothing.
#pragma once

#include "platform/kernel/types.h"

struct SHELLEXECUTEINFOW {
  DWORD cbSize;  // sizeof(SHELLEXECUTEINFOW)
  ULONG fMask;
  HWND hwnd;
  LPCWSTR lpVerb;
  LPCWSTR lpFile;
  LPCWSTR lpParameters;
  LPCWSTR lpDirectory;
  int nShow;
  HINSTANCE hInstApp;  // out: > 32 on success, else an SE_ERR_* code
  LPVOID lpIDList;
  LPCWSTR lpClass;
  HKEY hkeyClass;
  DWORD dwHotKey;
  HANDLE hIcon;
  HANDLE hProcess;  // out, with SEE_MASK_NOCLOSEPROCESS for programs
};
static_assert(offsetof(SHELLEXECUTEINFOW, hwnd) == 8);
static_assert(offsetof(SHELLEXECUTEINFOW, lpFile) == 24);
static_assert(offsetof(SHELLEXECUTEINFOW, nShow) == 48);
static_assert(offsetof(SHELLEXECUTEINFOW, hInstApp) == 56);
static_assert(offsetof(SHELLEXECUTEINFOW, hProcess) == 104);
static_assert(sizeof(SHELLEXECUTEINFOW) == 112);
using LPSHELLEXECUTEINFOW = SHELLEXECUTEINFOW*;

constexpr ULONG SEE_MASK_CLASSNAME = 0x00000001;
constexpr ULONG SEE_MASK_CLASSKEY = 0x00000003;
constexpr ULONG SEE_MASK_IDLIST = 0x00000004;
constexpr ULONG SEE_MASK_ICON = 0x00000010;
constexpr ULONG SEE_MASK_HOTKEY = 0x00000020;
constexpr ULONG SEE_MASK_NOCLOSEPROCESS = 0x00000040;
constexpr ULONG SEE_MASK_FLAG_DDEWAIT = 0x00000100;
constexpr ULONG SEE_MASK_FLAG_NO_UI = 0x00000400;

// hInstApp after a failure.
constexpr INT_PTR SE_ERR_FNF = 2;
constexpr INT_PTR SE_ERR_PNF = 3;
constexpr INT_PTR SE_ERR_ACCESSDENIED = 5;
constexpr INT_PTR SE_ERR_OOM = 8;
constexpr INT_PTR SE_ERR_NOASSOC = 31;

constexpr DWORD ERROR_NO_ASSOCIATION = 1155;

// FALSE with the last error set (ERROR_FILE_NOT_FOUND, ERROR_NO_ASSOCIATION
// for a verb other than "open" or "explore", ERROR_INVALID_PARAMETER).
BOOL ShellExecuteExW(LPSHELLEXECUTEINFOW info);
