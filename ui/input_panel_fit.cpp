/*
 * Reads the panel's state from the shell and derives everything from the visible desktop
 * rectangle.
 */
#include "ui/input_panel_fit.h"

#include "platform/gdi/gdi.h"
#include "platform/desktop/input_panel.h"
#include "platform/user/user.h"

namespace {
bool QuerySip(SIPINFO* info) {
  *info = SIPINFO{};
  info->cbSize = sizeof *info;
  return SipGetInfo(info) != 0;
}

bool PanelCoversDesktop(const SIPINFO& info) {
  // On a screen 320 high, a visible bottom of 240 means the panel is up; 320 means it is down.
  return info.rcVisibleDesktop.bottom != GetSystemMetrics(SM_CYSCREEN);
}
}  // namespace

bool IsSipShown() {
  SIPINFO info;
  return QuerySip(&info) && PanelCoversDesktop(info);
}

BOOL SetSipShown(HWND window, bool show) {
  SIPINFO info;
  if (!QuerySip(&info)) return 0;
  const bool shown = PanelCoversDesktop(info);
  if (show) {
    if (shown) return 0;
    // Adding the bit to the queried state leaves the other panel flags as they were.
    info.fdwFlags |= SIPF_ON;
    return SipSetInfo(&info);
  }
  if (!shown) return 0;
  return SHSipPreference(window, SIP_FORCEDOWN);
}

BOOL FitToVisibleDesktop(HWND window) {
  SIPINFO info;
  if (!QuerySip(&info)) return 0;
  const RECT& r = info.rcVisibleDesktop;
  MoveWindow(window, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
  return 1;
}
