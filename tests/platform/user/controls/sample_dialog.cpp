/*
 * Builds the dialog from its template, fills its controls while it is being initialised, and
 * records each WM_COMMAND and WM_NOTIFY that reaches its procedure. Notifications are recorded
 * first and then used to keep slider and number box in step. The record is shared by all dialogs
 * made here and starts anew with each creation, so tests should work with one dialog at a time.
 */
#include "tests/platform/user/controls/sample_dialog.h"

#include "platform/kernel/kernel.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"

namespace z::test {
namespace {

std::vector<DialogEvent> events;

// Runs during WM_INITDIALOG, so the dialog is already filled when its creator gets the handle.
// Ranges are set before positions, so that 95 is placed within the final range. Spin buttons,
// slider and box each receive the 95 separately.
void Fill(HWND dialog) {
  for (LPCWSTR s : {u"JPEG Image Format", u"BMP Image Format", u"PNG Image Format"}) {
    SendDlgItemMessageW(dialog, 223, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  }
  SendDlgItemMessageW(dialog, 223, CB_SETCURSEL, 0, 0);
  for (LPCWSTR s : {u"Main memory", u"Storage Card"}) {
    SendDlgItemMessageW(dialog, 224, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  }
  SendDlgItemMessageW(dialog, 224, CB_SETCURSEL, 0, 0);
  for (LPCWSTR s : {u"Captures", u"Documents", u"Pictures", u"Screenshots", u"Wallpapers"}) {
    SendDlgItemMessageW(dialog, 305, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  }
  SendDlgItemMessageW(dialog, 305, LB_SETCURSEL, 2, 0);
  for (LPCWSTR s : {u"Screen", u"Capture"}) {
    SendDlgItemMessageW(dialog, 306, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  }
  SetDlgItemTextW(dialog, 306, u"Screen");
  SetDlgItemTextW(dialog, 221, u"Screen001");
  // As the save dialog does: spin range 0..100, slider 1..100 with ticks every 10.
  SendDlgItemMessageW(dialog, 21367, UDM_SETRANGE, 0, MAKELPARAM(100, 0));
  SendDlgItemMessageW(dialog, 21367, UDM_SETPOS, 0, MAKELPARAM(95, 0));
  HWND slider = GetDlgItem(dialog, 21365);
  SendMessageW(slider, TBM_SETRANGEMIN, TRUE, 1);
  SendMessageW(slider, TBM_SETRANGEMAX, TRUE, 100);
  SendMessageW(slider, TBM_SETTICFREQ, 10, 0);
  SendMessageW(slider, TBM_SETPOS, TRUE, 95);
  SetDlgItemInt(dialog, 21366, 95, FALSE);
  CheckDlgButton(dialog, 301, BST_CHECKED);
  CheckDlgButton(dialog, 302, BST_INDETERMINATE);
  CheckDlgButton(dialog, 303, BST_CHECKED);
}

// The save dialog's way of keeping slider and box in step: any notification
// of the slider is read back, the spin buttons' change moves the slider.
void Notified(HWND dialog, const NMHDR* header) {
  HWND slider = GetDlgItem(dialog, 21365);
  // The spin buttons announce a step before taking it, so the change is added to the slider's own
  // position: 95 with a step of 1 gives 96.
  if (header->idFrom == 21367 && header->code == UDN_DELTAPOS) {
    const auto* change = reinterpret_cast<const NMUPDOWN*>(header);
    const LRESULT position = SendMessageW(slider, TBM_GETPOS, 0, 0);
    SendMessageW(slider, TBM_SETPOS, TRUE, position + change->iDelta);
  } else if (header->idFrom == 21365) {
    SetDlgItemInt(dialog, 21366, static_cast<UINT>(SendMessageW(slider, TBM_GETPOS, 0, 0)), FALSE);
  }
}

INT_PTR SampleProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      Fill(dialog);
      return TRUE;
    case WM_COMMAND:
      // The low word is the control's id and the high word its notification code.
      events.push_back(DialogEvent{message, LOWORD(wParam), HIWORD(wParam)});
      return TRUE;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      events.push_back(DialogEvent{message, static_cast<int>(header->idFrom), static_cast<int>(header->code)});
      Notified(dialog, header);
      return TRUE;
    }
    default: return FALSE;
  }
}

}  // namespace

HWND CreateSampleDialog() {
  // Clearing must come before creation, because WM_INITDIALOG is handled inside the call and the
  // controls' messages from filling belong to the new record.
  events.clear();
  return CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kSampleDialog), nullptr, &SampleProc, 0);
}

// This is the live record, not a copy. It grows as messages arrive, so iterators into it may not
// outlast the next one.
const std::vector<DialogEvent>& SampleDialogEvents() { return events; }

}  // namespace z::test
