/*
 * Ties the input panel to the focus: a notification's code, plus the class and style of the
 * control that sent it, decide whether focusedText_ is recorded and the panel raised, or the
 * record cleared and the panel lowered. The class tests turn down null, dead and disabled windows
 * before any style is read.
 */
#include "platform/kernel/kernel.h"
#include "platform/user/controls/controls.h"
#include "ui/dialog.h"
#include "ui/input_panel_fit.h"

namespace {
constexpr int kClassNameChars = 11;
constexpr DWORD kComboTypeMask = 0x3;
}  // namespace

bool HasClassName(HWND window, LPCWSTR name) {
  if (!window || !IsWindow(window) || !IsWindowEnabled(window)) return false;
  // Longer class names arrive cut to 11 characters, which still cannot equal "edit" or "combobox".
  WCHAR class_name[kClassNameChars + 1] = {};
  if (GetClassNameW(window, class_name, kClassNameChars + 1) <= 0) return false;
  return lstrcmpiW(class_name, name) == 0;
}

bool IsEditableCombo(HWND window) {
  // The two low style bits hold the combo type; only the drop-down list has no edit field.
  return HasClassName(window, u"combobox") &&
         (static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)) & kComboTypeMask) != CBS_DROPDOWNLIST;
}

bool IsEditableEdit(HWND window) {
  return HasClassName(window, u"edit") && !(static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)) & ES_READONLY);
}

// Raises the input panel when an editable text control reports the focus and
// lowers it when a command comes from anything that is not one.
void Dialog::TrackTextFocus(WPARAM wparam, HWND control) {
  if (!control) return;
  const WORD code = HIWORD(wparam);
  if (code) {
    const bool qualifies = (code == CBN_SETFOCUS && IsEditableCombo(control)) ||
                           (code == EN_SETFOCUS && IsEditableEdit(control));
    if (qualifies) {
      focusedText_ = control;
      if (!IsSipShown()) SetSipShown(window_, true);
    }
  }
  // When the focus record moves to another editable control the panel stays up, whatever the
  // notification code was.
  if (focusedText_ && control != focusedText_) {
    focusedText_ = nullptr;
    if (IsEditableCombo(control) || IsEditableEdit(control)) {
      focusedText_ = control;
    } else if (IsSipShown()) {
      SetSipShown(window_, false);
    }
  }
}
