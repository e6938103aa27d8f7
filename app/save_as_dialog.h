// "Save Picture As": the file-shell library's dialog, built from the
// program's template 21297, with the program's JPEG quality controls driven
// through a hook.
#pragma once

#include "companions/fileshell/api/file_shell_api.h"
#include "ui/dialog.h"

constexpr UINT IDD_SAVE_AS = 21297;
constexpr int IDC_QUALITY_LABEL = 21364;
constexpr int IDC_QUALITY_SLIDER = 21365;
constexpr int IDC_QUALITY_VALUE = 21366;
constexpr int IDC_QUALITY_SPIN = 21367;
constexpr int IDC_SMALLEST_FILE = 21368;
constexpr int IDC_BEST_QUALITY = 21369;
// The help file's section on this dialog, opened by F1 in it.
inline constexpr WCHAR kSaveAsHelpTopic[] = u"SavePictureAs";

// Keeps slider, number box and spin buttons in step and shows them only
// while JPEG is the chosen type. The dialog's window belongs to the library.
class SaveAsDialog : public Dialog {
 public:
  SaveAsDialog(LPWSTR path, DWORD quality);
  ~SaveAsDialog() override;

  BOOL OnNotify(WPARAM wparam, LPARAM lparam, LRESULT* result) override;
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;
  BOOL OnInitDialog() override;

  void ShowQualityControls();
  void SetWindow(HWND window) { window_ = window; }
  DWORD Quality() const { return quality_; }

  // The dialog the hook works on; null when none is alive.
  static SaveAsDialog* Current();

 private:
  void SetQuality(int quality);

  HWND slider_ = nullptr;
  LPWSTR path_;
  DWORD quality_;
};

UINT_PTR SaveAsHookProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// Asks for name, type, folder and JPEG quality. 1 when confirmed: the path
// holds the chosen full path (with the chosen type's extension when the
// name had none) and *quality the chosen value; 0 when cancelled.
BOOL AskSaveFileName(LPWSTR path, DWORD* quality, HWND parent, HINSTANCE instance);

// The type list to offer: JPEG, BMP and, when a PNG writer exists, PNG.
LPCWSTR SaveTypeList(bool with_png);
