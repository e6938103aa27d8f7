// The display's answers to SystemParametersInfoW: the work area.
#include "platform/kernel/errors.h"
#include "platform/kernel/sysinfo.h"
#include "platform/user/wm_desktop.h"

namespace z::user {

namespace {

constexpr UINT kGetWorkArea = 48;  // SPI_GETWORKAREA

BOOL Answer(UINT action, UINT, LPVOID data, UINT) {
  if (action != kGetWorkArea || !data) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // No bars of the host are known here: the whole screen is the work area.
  *static_cast<RECT*>(data) = ScreenRect();
  return TRUE;
}

const bool installed = (z::SetSystemParameterHandler(&Answer), true);

}  // namespace

}  // namespace z::user
