// Dialog item helpers: finding items and reading or writing their text,
// numbers and check state.
#include <cwctype>
#include <string>

#include "platform/kernel/text.h"
#include "platform/user/button_messages.h"
#include "platform/user/dialogs.h"
#include "platform/user/messages.h"
#include "platform/user/wm.h"

namespace {

// Takes spaces, a sign when isSigned, at least one digit and spaces again; anything else in the
// text makes it fail, and *value is then left untouched.
bool ParseNumber(const std::u16string& text, bool isSigned, UINT* value) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == u' ') ++i;
  bool negative = false;
  if (isSigned && i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
  if (i >= text.size() || text[i] < u'0' || text[i] > u'9') return false;
  ULONGLONG n = 0;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    n = n * 10 + static_cast<ULONGLONG>(text[i] - u'0');
    // Testing after each digit keeps n far below the 64-bit limit, however long the text. The
    // signed bound lets 2147483648 through because it is valid after a minus sign.
    if (n > (isSigned ? 0x80000000ull : 0xFFFFFFFFull)) return false;
  }
  while (i < text.size() && text[i] == u' ') ++i;
  if (i != text.size()) return false;
  // So "-2147483648" passes and is returned as 0x80000000, while "2147483648" fails here.
  if (isSigned && !negative && n > 0x7FFFFFFF) return false;
  *value = static_cast<UINT>(negative ? (0 - n) : n);
  return true;
}

}  // namespace

HWND GetDlgItem(HWND dialog, int id) {
  using namespace z::user;
  Guard hold(Lock());
  Window* d = Find(dialog);
  if (!d) return nullptr;
  // Only direct children are searched, and the first in list order wins when ids repeat.
  for (Window* c : d->children) {
    if (static_cast<int>(c->id) == id) return c->handle;
  }
  return nullptr;
}

int GetDlgCtrlID(HWND hwnd) { return static_cast<int>(GetWindowLongW(hwnd, GWL_ID)); }

LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND item = GetDlgItem(dialog, id);
  return item ? SendMessageW(item, msg, wParam, lParam) : 0;
}

BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text) {
  HWND item = GetDlgItem(dialog, id);
  return item ? SetWindowTextW(item, text) : FALSE;
}

UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR buffer, int maxCount) {
  // Emptied first, so a missing item still leaves the caller a terminated string.
  if (buffer && maxCount > 0) buffer[0] = 0;
  HWND item = GetDlgItem(dialog, id);
  return item ? static_cast<UINT>(GetWindowTextW(item, buffer, maxCount)) : 0;
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
  // The same bits print either way: 0xFFFFFFFF becomes "-1" when signed and "4294967295" when not.
  const std::string digits =
      isSigned ? std::to_string(static_cast<INT>(value)) : std::to_string(static_cast<unsigned>(value));
  const std::u16string text(digits.begin(), digits.end());
  return SetDlgItemTextW(dialog, id, text.c_str());
}

UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
  // A return of 0 can be a real zero or a failure; this flag tells them apart.
  if (translated) *translated = FALSE;
  HWND item = GetDlgItem(dialog, id);
  if (!item) return 0;
  const int length = GetWindowTextLengthW(item);
  // One more than the length makes room for the terminator; the resize then cuts the string to the
  // characters copied.
  std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(item, text.data(), length + 1)));
  UINT value = 0;
  if (!ParseNumber(text, isSigned != FALSE, &value)) return 0;
  if (translated) *translated = TRUE;
  return value;
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
  HWND item = GetDlgItem(dialog, id);
  if (!item) return FALSE;
  SendMessageW(item, BM_SETCHECK, check, 0);
  return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
  return static_cast<UINT>(SendDlgItemMessageW(dialog, id, BM_GETCHECK, 0, 0));
}

BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId) {
  // Ids without a control are passed over, since SendDlgItemMessageW sends nothing for them; a
  // checkId outside the range leaves the whole range unchecked.
  for (int id = firstId; id <= lastId; ++id) {
    SendDlgItemMessageW(dialog, id, BM_SETCHECK, id == checkId ? BST_CHECKED : BST_UNCHECKED, 0);
  }
  return TRUE;
}
