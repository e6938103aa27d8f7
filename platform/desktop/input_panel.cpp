/*
 * Answers the input panel calls for a host where the panel stays down. Queries report the work
 * area with a panel rectangle of zero height, and requests are checked and then either accepted
 * without effect or refused. No state is kept between calls.
 */
#include "platform/desktop/input_panel.h"

#include "platform/kernel/errors.h"
#include "platform/desktop/work_area.h"
#include "platform/user/window.h"

BOOL SipGetInfo(SIPINFO* info) {
  if (!info || info->cbSize != sizeof(SIPINFO)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const RECT area = z::shell::WorkArea();
  info->fdwFlags = SIPF_DOCKED;
  info->rcVisibleDesktop = area;
  // Top and bottom are both area.bottom: a work area ending at 740 gives a panel from 740 to 740.
  info->rcSipRect = RECT{area.left, area.bottom, area.right, area.bottom};
  return TRUE;
}

BOOL SipSetInfo(SIPINFO* info) {
  if (!info || info->cbSize != sizeof(SIPINFO)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (info->fdwFlags & SIPF_ON) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
  }
  return TRUE;
}

BOOL SHSipPreference(HWND window, SIPSTATE state) {
  if (!IsWindow(window)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (state == SIP_UP) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
  }
  return TRUE;
}
