// Window text: through WM_SETTEXT / WM_GETTEXT for our windows, from the
// display for other processes' windows.
#include "platform/kernel/errors.h"
#include "platform/kernel/text.h"
#include "platform/user/messages.h"
#include "platform/user/wm.h"

using namespace z::user;

namespace {

// Reads and sets window text. For another process's window the getters take the title from the
// display; otherwise they ask the window's procedure by message, and setting goes by message as
// well.
bool ForeignTitle(HWND hwnd, std::u16string* title) {
  const z::display::NativeWindow native = ForeignNative(hwnd);
  z::display::NativeWindowInfo info;
  if (!native || !Display().GetNativeWindowInfo(native, &info)) return false;
  *title = z::WideFromUtf8(info.title);
  return true;
}

}  // namespace

BOOL SetWindowTextW(HWND hwnd, LPCWSTR text) {
  return SendMessageW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? TRUE : FALSE;
}

int GetWindowTextW(HWND hwnd, LPWSTR buffer, int maxCount) {
  if (!buffer || maxCount <= 0) return 0;
  std::u16string title;
  if (ForeignTitle(hwnd, &title)) {
    // Copies at most maxCount - 1 characters and a terminator: "Notepad" with maxCount 5 gives
    // "Note" and a result of 4.
    lstrcpynW(buffer, title.c_str(), maxCount);
    return lstrlenW(buffer);
  }
  // Leaves an empty string for the caller if nothing answers WM_GETTEXT.
  buffer[0] = 0;
  return static_cast<int>(SendMessageW(hwnd, WM_GETTEXT, static_cast<WPARAM>(maxCount), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthW(HWND hwnd) {
  std::u16string title;
  // Counts UTF-16 units without the terminator, so a buffer for the whole title needs one more.
  if (ForeignTitle(hwnd, &title)) return static_cast<int>(title.size());
  return static_cast<int>(SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0));
}
