/*
 * Copies the screen first, then picks a name and saves, so the tool's save dialog and messages
 * come after the picture is taken. One path buffer in CaptureScreenToFile goes through naming and
 * saving and at last names the file to view. A failed copy or an abandoned save ends the run
 * without the question.
 */
#include "app/capture.h"

#include "app/capture_dialog.h"
#include "app/capture_name.h"
#include "app/capture_settings.h"
#include "app/message_texts.h"
#include "app/open_with_shell.h"
#include "app/pump.h"
#include "app/save_capture.h"
#include "imaging/core/image.h"
#include "platform/gdi/gdi.h"
#include "platform/user/user.h"

namespace {
constexpr UINT kQuestionFlags = MB_YESNO | MB_ICONQUESTION;

BOOL CaptureAndSave(HWND parent, HINSTANCE instance, WCHAR (&path)[MAX_PATH]) {
  Image image;
  if (!CaptureScreen(&image)) return 0;
  // Stays at 95 when no stored quality can be read.
  DWORD quality = kDefaultLastQuality;
  // With every number taken, ask rather than overwrite a capture.
  if (!MakeCaptureFileName(path, &quality)) AutoSaveFlag = 0;
  return SaveCapture(path, &image, parent, instance, quality);
}
}  // namespace

bool CaptureScreen(Image* image) {
  const int width = GetSystemMetrics(SM_CXSCREEN);
  const int height = GetSystemMetrics(SM_CYSCREEN);
  HDC screen = GetDC(nullptr);
  if (!screen) return false;
  bool copied = false;
  HDC memory = image->Create(width, height, 24, nullptr, 0) ? CreateCompatibleDC(screen) : nullptr;
  if (memory) {
    HGDIOBJ previous = SelectObject(memory, image->bits.bitmap);
    copied = BitBlt(memory, 0, 0, width, height, screen, 0, 0, SRCCOPY) != 0;
    // The image's bitmap must leave the memory context before that is deleted, as the image goes
    // on using it.
    SelectObject(memory, previous);
    DeleteDC(memory);
  }
  ReleaseDC(nullptr, screen);
  return copied;
}

BOOL CaptureScreenToFile(HWND parent, HINSTANCE instance, HWND return_window) {
  WCHAR path[MAX_PATH] = {};
  const BOOL saved = CaptureAndSave(parent, instance, path);
  PumpMessages();
  if (!saved) return 0;
  if (ShowMessage(ForegroundWindow(), instance, kQuestionFlags, IDS_APP_TITLE, IDS_SAVED_VIEW_QUESTION) == IDYES) {
    OpenWithShell(path, parent, return_window != nullptr);
  }
  return saved;
}
