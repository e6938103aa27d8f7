/*
 * Keeps the flags each dialog was set up with in one mutex-guarded map that SHInitDialog fills and
 * ShellDialogFlags reads, and moves dialogs that ask for sizing onto the work area. SHFullScreen
 * touches none of that state and just checks its arguments.
 */
#include "platform/desktop/shell_dialog.h"

#include <mutex>
#include <unordered_map>

#include "platform/kernel/errors.h"
#include "platform/desktop/work_area.h"
#include "platform/user/window.h"
#include "platform/user/window_pos.h"

namespace {

std::mutex& FlagsLock() {
  static std::mutex lock;
  return lock;
}

std::unordered_map<HWND, DWORD>& RecordedFlags() {
  static std::unordered_map<HWND, DWORD> flags;
  return flags;
}

void Record(HWND dialog, DWORD flags) {
  std::lock_guard guard(FlagsLock());
  auto& recorded = RecordedFlags();
  // Nothing here is told when a window goes away, so each new record sweeps out the entries of
  // dead ones.
  std::erase_if(recorded, [](const auto& entry) { return !IsWindow(entry.first); });
  recorded[dialog] = flags;
}

}  // namespace

BOOL SHInitDialog(PSHINITDLGINFO info) {
  if (!info || !(info->dwMask & SHIDIM_FLAGS) || !IsWindow(info->hDlg)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Recorded before the move, with the lock already released, so code run by the resize can call
  // ShellDialogFlags.
  Record(info->hDlg, info->dwFlags);
  if (info->dwFlags & (SHIDIF_SIZEDLG | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_FULLSCREENNOMENUBAR)) {
    const RECT area = z::shell::WorkArea();
    MoveWindow(info->hDlg, area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
  }
  return TRUE;
}

BOOL SHFullScreen(HWND window, DWORD state) {
  // State 0x0003 (show and hide the taskbar) is refused; 0x0009 (show the taskbar, hide the
  // button) passes.
  const auto both = [state](DWORD show, DWORD hide) { return (state & show) && (state & hide); };
  if (!IsWindow(window) || both(SHFS_SHOWTASKBAR, SHFS_HIDETASKBAR) || both(SHFS_SHOWSIPBUTTON, SHFS_HIDESIPBUTTON) ||
      both(SHFS_SHOWSTARTICON, SHFS_HIDESTARTICON)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return TRUE;
}

namespace z {

DWORD ShellDialogFlags(HWND dialog) {
  std::lock_guard guard(FlagsLock());
  auto& recorded = RecordedFlags();
  auto it = recorded.find(dialog);
  // A closed dialog's entry stays until the next Record, hence the second IsWindow check.
  return it != recorded.end() && IsWindow(dialog) ? it->second : 0;
}

}  // namespace z
