/*
 * Finds top-level windows by passing EnumWindows a callback and a small search record on the
 * stack, which carries the criterion in and the window out. A callback returns TRUE to go on and
 * FALSE to stop, so the first match is kept and found stays null without one.
 */
#include "shell/window_search.h"

#include "platform/desktop/shell_dialog.h"
#include "platform/kernel/kernel.h"
#include "platform/user/user.h"

namespace {

constexpr LONG_PTR kNoActivate = 0x8000000;

struct TitleSearch {
  LPCWSTR title;
  HWND found;
};

struct ProcessSearch {
  DWORD processId;
  HWND found;
};

BOOL MatchTitle(HWND window, LPARAM context) {
  auto* search = reinterpret_cast<TitleSearch*>(context);
  if (!(GetWindowLongW(window, GWL_STYLE) & WS_VISIBLE) || GetParent(window)) return TRUE;
  WCHAR text[MAX_PATH];
  // A window with an empty title gives 0 and is passed over, so searching for an empty title finds
  // nothing.
  if (GetWindowTextW(window, text, MAX_PATH) <= 0 || lstrcmpiW(text, search->title) != 0) return TRUE;
  search->found = window;
  return FALSE;
}

BOOL MatchProcess(HWND window, LPARAM context) {
  auto* search = reinterpret_cast<ProcessSearch*>(context);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner != search->processId || !IsWindowVisible(window) || !IsWindowEnabled(window) ||
      (GetWindowLongW(window, GWL_EXSTYLE) & kNoActivate)) {
    return TRUE;
  }
  search->found = window;
  return FALSE;
}

}  // namespace

HWND FindTopWindowByTitle(LPCWSTR title) {
  if (!title) return nullptr;
  TitleSearch search{title, nullptr};
  EnumWindows(MatchTitle, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND FindProcessWindow(DWORD processId) {
  // Process 0 is replaced here, before the enumeration, so MatchProcess compares real process
  // numbers only.
  ProcessSearch search{processId ? processId : GetCurrentProcessId(), nullptr};
  EnumWindows(MatchProcess, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

BOOL ShowSipButton(HWND window, BOOL show) {
  return SHFullScreen(window, show ? SHFS_SHOWSIPBUTTON : SHFS_HIDESIPBUTTON);
}
