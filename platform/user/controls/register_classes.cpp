/*
 * Gives the window manager one function that registers the control classes, so
 * InitCommonControlsEx has only its argument to check.
 */
#include "platform/user/controls/register_classes.h"

#include "platform/kernel/errors.h"
#include "platform/user/builtin_classes.h"
#include "platform/user/controls/common_controls.h"
#include "platform/user/controls/controls.h"

namespace z::controls {
namespace {

void RegisterControlClasses() {
  RegisterButtonClass();
  RegisterStaticClass();
  RegisterEditClass();
  RegisterListBoxClasses();
  RegisterComboBoxClass();
  RegisterTrackBarClass();
  RegisterUpDownClass();
}

// The variable exists for its initialiser, which adds the registrar while statics are set up, with
// no call needed elsewhere.
[[maybe_unused]] const BOOL registered = ZAddBuiltinClassRegistrar(&RegisterControlClasses);

}  // namespace
}  // namespace z::controls

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init) {
  if (!init || init->dwSize != sizeof(INITCOMMONCONTROLSEX)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return TRUE;
}
