/*
 * Thin wrappers that turn plain numbers into control messages and shell set-up calls; each acts on
 * window_, so the dialog window must exist before they are used.
 */
#include "platform/desktop/shell_dialog.h"
#include "platform/user/controls/controls.h"
#include "ui/dialog.h"

BOOL Dialog::SetUpDown(int item_id, int lower, int upper, int position) {
  HWND spin = Item(item_id);
  if (!spin) return 0;
  // The range message wants the upper bound in the low word and the lower in the high word, each
  // cut to 16 bits.
  SendMessageW(spin, UDM_SETRANGE, 0, MAKELPARAM(static_cast<WORD>(upper), static_cast<WORD>(lower)));
  SendMessageW(spin, UDM_SETPOS, 0, MAKELPARAM(static_cast<WORD>(position), 0));
  return 1;
}

void Dialog::SetCheck(int item_id, int state) {
  const WPARAM check = state == 1 ? BST_CHECKED : state == 2 ? BST_INDETERMINATE : BST_UNCHECKED;
  SendDlgItemMessageW(window_, item_id, BM_SETCHECK, check, 0);
}

bool Dialog::IsChecked(int item_id) {
  return SendDlgItemMessageW(window_, item_id, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

BOOL Dialog::InitShellDialog(bool done_button, bool full_screen) {
  SHINITDLGINFO info{};
  info.dwMask = SHIDIM_FLAGS;
  info.hDlg = window_;
  info.dwFlags = (full_screen ? SHIDIF_SIZEDLGFULLSCREEN : SHIDIF_FULLSCREENNOMENUBAR) |
                 (done_button ? SHIDIF_DONEBUTTON : 0);
  const BOOL shown = SHInitDialog(&info);
  if (done_button) return shown;
  // Without a Done button the result is ModifyStyle's, so 0 can also mean that the style bit was
  // set already.
  return ModifyStyle(GWL_STYLE, 0, WS_NONAVDONEBUTTON, 0);
}
