/*
 * Adds JPEG quality controls to a dialog window that another library creates. SaveAsHookProc
 * receives that window's messages and passes them to the one SaveAsDialog registered in
 * current_dialog, so the object must exist before the dialog opens. The value that counts is
 * quality_: it fills the controls at the start, follows the spin buttons and the slider, and is
 * read through Quality() after the dialog closes.
 */
#include "app/save_as_dialog.h"

#include "app/capture_dialog.h"
#include "app/message_texts.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"
#include "ui/help.h"

namespace {
SaveAsDialog* current_dialog = nullptr;

// Slider, box and spin buttons share one range: the JPEG encoder's lowest
// quality is 1, so a 0 would be shown, and stored, but saved as 1.
constexpr int kMinQuality = 1;
constexpr int kMaxQuality = 100;
constexpr int kTickFrequency = 10;
// Combo box entries count from 0, unlike the type indexes of the save request, which start at 1.
constexpr int kJpegEntry = 0;
constexpr int kQualityItems[] = {IDC_QUALITY_LABEL, IDC_QUALITY_SLIDER, IDC_SMALLEST_FILE,
                                 IDC_BEST_QUALITY,  IDC_QUALITY_VALUE,  IDC_QUALITY_SPIN};
}  // namespace

SaveAsDialog::SaveAsDialog(LPWSTR path, DWORD quality) : Dialog(0, nullptr, nullptr), path_(path), quality_(quality) {
  current_dialog = this;
}

// The hook must never reach a dialog that is gone.
SaveAsDialog::~SaveAsDialog() {
  // A newer object may have taken the place and then keeps it.
  if (current_dialog == this) current_dialog = nullptr;
}

SaveAsDialog* SaveAsDialog::Current() { return current_dialog; }

BOOL SaveAsDialog::OnInitDialog() {
  SetBoldFont(IDC_QUALITY_LABEL);
  // Runs before the controls are filled, so they receive a value already in range: a stored 0
  // becomes 1 and 250 becomes 100.
  SetQuality(static_cast<int>(quality_));
  SetUpDown(IDC_QUALITY_SPIN, kMinQuality, kMaxQuality, static_cast<int>(quality_));
  slider_ = Item(IDC_QUALITY_SLIDER);
  SendMessageW(slider_, TBM_SETRANGEMIN, TRUE, kMinQuality);
  SendMessageW(slider_, TBM_SETRANGEMAX, TRUE, kMaxQuality);
  SendMessageW(slider_, TBM_SETTICFREQ, kTickFrequency, 0);
  SendMessageW(slider_, TBM_SETPOS, TRUE, static_cast<LPARAM>(quality_));
  SetDlgItemInt(window_, IDC_QUALITY_VALUE, quality_, FALSE);
  ShowQualityControls();
  return 1;
}

BOOL SaveAsDialog::OnCommand(WPARAM wparam, LPARAM) {
  if (LOWORD(wparam) == ZSHELL_HELP_COMMAND) {
    LaunchHelp(window_, kHelpFile, kSaveAsHelpTopic);
    return 1;
  }
  if (LOWORD(wparam) != IDC_FILE_TYPE || HIWORD(wparam) != CBN_SELCHANGE) return 0;
  ShowQualityControls();
  return 1;
}

// A spin step, or a stored value, beyond the ends stays inside the range.
void SaveAsDialog::SetQuality(int quality) {
  if (quality < kMinQuality) quality = kMinQuality;
  if (quality > kMaxQuality) quality = kMaxQuality;
  quality_ = static_cast<DWORD>(quality);
}

BOOL SaveAsDialog::OnNotify(WPARAM, LPARAM lparam, LRESULT*) {
  const auto* header = reinterpret_cast<const NMHDR*>(lparam);
  if (!header) return 0;
  if (header->idFrom == IDC_QUALITY_SPIN && header->code == UDN_DELTAPOS) {
    const auto* change = reinterpret_cast<const NMUPDOWN*>(lparam);
    if (change->iDelta != 0) {
      // A step of 1 from 100 gives 101 and is cut back to 100. Since quality_ is set before the
      // slider moves, a slider notification that follows finds no difference.
      SetQuality(static_cast<int>(quality_) + change->iDelta);
      SendMessageW(slider_, TBM_SETPOS, TRUE, static_cast<LPARAM>(quality_));
    }
  } else if (header->idFrom == IDC_QUALITY_SLIDER) {
    const auto position = static_cast<DWORD>(SendMessageW(slider_, TBM_GETPOS, 0, 0));
    if (position != quality_) {
      quality_ = position;
      SetDlgItemInt(window_, IDC_QUALITY_VALUE, quality_, FALSE);
    }
  }
  return 0;
}

void SaveAsDialog::ShowQualityControls() {
  // With nothing selected the answer is -1, so the controls are hidden as for BMP and PNG.
  const bool jpeg = SendDlgItemMessageW(window_, IDC_FILE_TYPE, CB_GETCURSEL, 0, 0) == kJpegEntry;
  for (int id : kQualityItems) ShowWindow(Item(id), jpeg ? SW_SHOW : SW_HIDE);
}

UINT_PTR SaveAsHookProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  SaveAsDialog* dialog = SaveAsDialog::Current();
  if (!dialog) return 0;
  switch (message) {
    case WM_INITDIALOG:
      // The window must be set first because OnInitDialog looks up its controls in it.
      dialog->SetWindow(window);
      dialog->OnInitDialog();
      SetWindowTextW(window, LoadResString(IDS_APP_TITLE));
      SetForegroundWindow(window);
      return 0;
    case WM_COMMAND:
      return dialog->OnCommand(wparam, lparam) ? 1 : 0;
    case WM_NOTIFY:
      return dialog->OnNotify(wparam, lparam, nullptr) ? 1 : 0;
    default:
      return 0;
  }
}
