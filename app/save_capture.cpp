/*
 * Writes a capture to its file and asks again until the write succeeds or the user cancels.
 * SaveCapture stores folder, format and quality before each write, so the next naming can start
 * from the last chosen place even if the write failed. Error texts come from the program's own
 * strings when the code has an entry, otherwise from the file-shell library.
 */
#include "app/save_capture.h"

#include <string>

#include "app/capture_dialog.h"
#include "app/capture_settings.h"
#include "app/file_shell.h"
#include "app/message_texts.h"
#include "app/pump.h"
#include "app/save_as_dialog.h"
#include "imaging/core/img_error_text.h"
#include "platform/kernel/kernel.h"
#include "platform/user/user.h"
#include "shell/regkey.h"

namespace {
constexpr int kErrorChars = 256;
}  // namespace

WCHAR GetErrorText(ImgError code, LPWSTR buffer, int capacity) {
  if (capacity <= 0) return 0;
  buffer[0] = 0;
  if (code == IMGERR_OK) return 0;
  if (const ImgErrorText* entry = FindImgErrorText(code)) {
    LoadResString(entry->stringId, nullptr, buffer, capacity);
  } else {
    ShellGetErrorString(static_cast<DWORD>(code), buffer, capacity);
  }
  // The first character doubles as the answer: 0 means that no text was found.
  return buffer[0];
}

void StoreCaptureSettings(LPCWSTR path, DWORD quality) {
  RegKey settings(kCaptureSettingsKey, HKEY_LOCAL_MACHINE);
  if (!settings.Open(nullptr, true)) return;
  LPCWSTR slash = StrRChrW(path, nullptr, u'\\');
  if (!slash) return;
  // "\Captures\Screen001.png" gives "\Captures", while "\Screen001.png" gives "\" for the root.
  const std::u16string folder = slash == path ? u"\\" : std::u16string(path, slash);
  settings.SetString(kLastFolderValue, folder.c_str());
  // Starting at the slash keeps a dot in a folder name from being taken for the extension.
  LPCWSTR dot = StrRChrW(slash, nullptr, u'.');
  if (!dot) return;
  settings.SetString(kLastFormatValue, dot + 1);
  if (lstrcmpiW(dot + 1, u"jpg") == 0) settings.SetDword(kLastQualityValue, quality);
}

namespace {
void ReportSaveError(ImgError code, LPCWSTR path, HINSTANCE instance) {
  const std::u16string text = SaveErrorText(code, path);
  PumpMessages();
  MessageBoxW(ForegroundWindow(), text.c_str(), LoadResString(IDS_APP_TITLE, instance), MB_ICONERROR);
}
}  // namespace

std::u16string SaveErrorText(ImgError code, LPCWSTR path) {
  WCHAR text[kErrorChars];
  GetErrorText(code, text, kErrorChars);
  return std::u16string(text) + u"\n" + z::ShownPath(path);
}

// A failed save never discards the capture: after the error Save Picture As
// opens on the same name and folder (also after an automatic save), and
// only Cancel there drops the picture.
BOOL SaveCapture(LPWSTR path, Image* image, HWND parent, HINSTANCE instance, DWORD quality) {
  // AutoSaveFlag can skip the dialog in the first round alone; each later round asks.
  for (bool ask = AutoSaveFlag == 0;; ask = true) {
    if (ask && !AskSaveFileName(path, &quality, parent, instance)) return 0;
    StoreCaptureSettings(path, quality);
    PumpMessages();
    const ImgError code = WriteImageFile(path, image, quality);
    if (code == IMGERR_OK) return 1;
    ReportSaveError(code, path, instance);
  }
}
