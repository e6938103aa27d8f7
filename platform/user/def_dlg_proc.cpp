// DefDlgProcW: the window procedure of dialog boxes. The dialog procedure
// comes first; what it leaves gets the dialog manager's default handling.
#include "platform/gdi/objects.h"
#include "platform/gdi/shapes.h"
#include "platform/user/button_messages.h"
#include "platform/user/input.h"
#include "platform/user/messages.h"
#include "platform/user/msgbox.h"
#include "platform/user/paint.h"
#include "platform/user/window_pos.h"
#include "platform/user/wm_dialog.h"

namespace z::user {

namespace {

constexpr UINT kEditSetSel = 0x00B1;  // EM_SETSEL of the edit control

// A null control answers 0, so callers can pass the result of GetFocus or GetDlgItem without
// checking it.
LRESULT DialogCode(HWND control) { return control ? SendMessageW(control, WM_GETDLGCODE, 0, 0) : 0; }

bool IsPushButton(HWND control) { return (DialogCode(control) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0; }

// Returns 0 both when the window has no dialog data and when no default id was set.
WORD DefaultId(HWND dialog) {
  Guard hold(Lock());
  DialogData* d = DialogOf(dialog);
  return d ? d->defId : 0;
}

// Push buttons show which one Enter presses: the focused push button, else
// the dialog's default.
void ShowDefaultButton(HWND dialog, HWND focus) {
  HWND chosen = IsPushButton(focus) ? focus : GetDlgItem(dialog, DefaultId(dialog));
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    const LRESULT code = DialogCode(child);
    // The style message goes just to buttons whose look is wrong: a default button that was not
    // chosen, or a chosen one not yet drawn as default. Buttons already right are not redrawn.
    if (child != chosen && (code & DLGC_DEFPUSHBUTTON)) SendMessageW(child, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    if (child == chosen && (code & DLGC_UNDEFPUSHBUTTON)) SendMessageW(child, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
  }
}

// Climbs from the focused window until a parent is the dialog, so focus deep inside a composite
// control still counts. The focused handle itself is stored, not the dialog's direct child. Focus
// on the dialog or outside it leaves the earlier saved handle in place.
void SaveFocus(HWND dialog) {
  HWND focus = GetFocus();
  Guard hold(Lock());
  DialogData* d = DialogOf(dialog);
  if (!d || !focus) return;
  for (Window* w = Find(focus); w && w->IsChild(); w = w->parent) {
    if (w->parent->handle == dialog) {
      d->savedFocus = focus;
      return;
    }
  }
}

void RestoreFocus(HWND dialog) {
  HWND saved = nullptr;
  {
    Guard hold(Lock());
    DialogData* d = DialogOf(dialog);
    if (!d) return;
    saved = d->savedFocus;
  }
  // The saved control may have been destroyed, disabled or hidden since; then the first tab stop
  // takes its place, and the dialog itself if there is none.
  if (!saved || !IsChild(dialog, saved) || !IsWindowEnabled(saved) || !IsWindowVisible(saved)) {
    saved = GetNextDlgTabItem(dialog, nullptr, FALSE);
  }
  if (saved) {
    SetDialogFocus(dialog, saved);
  } else {
    SetFocus(dialog);
  }
}

LRESULT NextControl(HWND dialog, WPARAM wParam, LPARAM lParam) {
  // A nonzero low word of lParam means wParam is the handle of the control to focus. Otherwise
  // wParam is a direction: zero for the next tab stop, nonzero for the previous one.
  HWND target = LOWORD(static_cast<DWORD_PTR>(lParam)) ? reinterpret_cast<HWND>(wParam)
                                                       : GetNextDlgTabItem(dialog, GetFocus(), wParam != 0);
  if (target) SetDialogFocus(dialog, target);
  return 0;
}

LRESULT GetDefId(HWND dialog) {
  WORD id = DefaultId(dialog);
  // With no id recorded, the first child that reports itself as the default push button supplies
  // it. The answer packs the id in the low word and DC_HASDEFID in the high word; 0 means no
  // default.
  if (!id) {
    for (HWND child = GetWindow(dialog, GW_CHILD); child && !id; child = GetWindow(child, GW_HWNDNEXT)) {
      if (DialogCode(child) & DLGC_DEFPUSHBUTTON) id = static_cast<WORD>(GetDlgCtrlID(child));
    }
  }
  return id ? MAKELONG(id, DC_HASDEFID) : 0;
}

LRESULT SetDefId(HWND dialog, WPARAM id) {
  {
    Guard hold(Lock());
    DialogData* d = DialogOf(dialog);
    if (!d) return FALSE;
    d->defId = static_cast<WORD>(id);
  }
  // Runs after the guard is released because it sends messages to the controls. A focused push
  // button keeps the default look even though the stored id changed.
  ShowDefaultButton(dialog, GetFocus());
  return TRUE;
}

LRESULT EraseBackground(HWND dialog, HDC dc) {
  // The dialog is asked for its own brush, which lets the dialog procedure colour the background
  // by answering WM_CTLCOLORDLG.
  auto brush = reinterpret_cast<HBRUSH>(SendMessageW(dialog, WM_CTLCOLORDLG, reinterpret_cast<WPARAM>(dc),
                                                     reinterpret_cast<LPARAM>(dialog)));
  if (!brush) brush = reinterpret_cast<HBRUSH>(DefWindowProcW(dialog, WM_CTLCOLORDLG, reinterpret_cast<WPARAM>(dc), 0));
  RECT client{};
  GetClientRect(dialog, &client);
  FillRect(dc, &client, brush);
  return 1;
}

void ReleaseFont(HWND dialog) {
  HFONT font = nullptr;
  {
    Guard hold(Lock());
    DialogData* d = DialogOf(dialog);
    if (!d || !d->ownsFont) return;
    font = d->font;
    // Clearing the fields under the lock makes a second call a no-op, so the font is deleted once.
    // A font the dialog does not own is left alone.
    d->font = nullptr;
    d->ownsFont = false;
  }
  DeleteObject(font);
}

HFONT Font(HWND dialog) {
  Guard hold(Lock());
  DialogData* d = DialogOf(dialog);
  return d ? d->font : nullptr;
}

// The dialog manager's own handling of a message the procedure left.
LRESULT Default(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_ERASEBKGND: return EraseBackground(dialog, reinterpret_cast<HDC>(wParam));
    case WM_SHOWWINDOW:
      if (!wParam) SaveFocus(dialog);
      return DefWindowProcW(dialog, msg, wParam, lParam);
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) {
        // Deactivation remembers the focus and activation puts it back, unless the focus is
        // already inside the dialog. DefWindowProcW is not called, as it would set the focus to
        // the dialog window itself.
        SaveFocus(dialog);
      } else if (!IsChild(dialog, GetFocus())) {
        RestoreFocus(dialog);
      }
      return 0;
    case WM_SETFOCUS: RestoreFocus(dialog); return 0;
    case DM_SETDEFID: return SetDefId(dialog, wParam);
    case DM_GETDEFID: return GetDefId(dialog);
    case WM_NEXTDLGCTL: return NextControl(dialog, wParam, lParam);
    case WM_GETFONT: return reinterpret_cast<LRESULT>(Font(dialog));
    case WM_CLOSE: {
      HWND cancel = GetDlgItem(dialog, IDCANCEL);
      // Closing a dialog is turned into a posted Cancel click and destroys nothing here. A
      // disabled Cancel button blocks it; a missing one does not, and the command then carries a
      // null control.
      if (!cancel || IsWindowEnabled(cancel)) {
        PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
      }
      return 0;
    }
    // The children have had their own WM_NCDESTROY by this point, so the font outlives the
    // controls that use it.
    case WM_NCDESTROY: ReleaseFont(dialog); return DefWindowProcW(dialog, msg, wParam, lParam);
    default: return DefWindowProcW(dialog, msg, wParam, lParam);
  }
}

// For these messages the dialog procedure's return value is the answer itself, such as a brush,
// rather than a flag saying that DWL_MSGRESULT holds it.
bool ResultIsReturnValue(UINT msg) {
  return (msg >= WM_CTLCOLORMSGBOX && msg <= WM_CTLCOLORSTATIC) || msg == WM_INITDIALOG;
}

bool NoDefault(UINT msg) { return msg == WM_INITDIALOG; }

}  // namespace

void SetDialogFocus(HWND dialog, HWND control) {
  SetFocus(control);
  // Focus handlers may have moved the focus elsewhere, so it is checked first. The range 0 to -1
  // selects all the text, so typing replaces it.
  if (GetFocus() == control && (DialogCode(control) & DLGC_HASSETSEL)) SendMessageW(control, kEditSetSel, 0, -1);
  ShowDefaultButton(dialog, control);
}

}  // namespace z::user

using namespace z::user;

LRESULT DefDlgProcW(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto proc = reinterpret_cast<DLGPROC>(GetWindowLongW(dialog, DWL_DLGPROC));
  // Cleared before the call so that a procedure that handles the message without setting a result
  // returns 0, not the result of an earlier message.
  SetWindowLongW(dialog, DWL_MSGRESULT, 0);
  const INT_PTR handled = proc ? proc(dialog, msg, wParam, lParam) : 0;
  // The procedure may have destroyed the dialog, and then its window longs can no longer be read.
  if (!IsWindow(dialog)) return handled;
  if (!handled) return NoDefault(msg) ? 0 : Default(dialog, msg, wParam, lParam);
  if (ResultIsReturnValue(msg)) return handled;
  return GetWindowLongW(dialog, DWL_MSGRESULT);
}
