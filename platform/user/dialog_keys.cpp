// The dialog manager's keyboard: Tab and Shift+Tab among tab stops, arrow
// keys inside a group, Enter for the default push button, Escape for
// IDCANCEL; controls keep the keys their WM_GETDLGCODE asks for.
#include <vector>

#include "platform/kernel/text.h"
#include "platform/user/button_messages.h"
#include "platform/user/input.h"
#include "platform/user/messages.h"
#include "platform/user/msgbox.h"
#include "platform/user/wm_dialog.h"

namespace z::user {

namespace {

struct Control {
  HWND hwnd;
  DWORD style;
};

// The dialog's controls in tab order (creation order).
std::vector<Control> Controls(HWND dialog) {
  std::vector<Control> controls;
  Guard hold(Lock());
  Window* d = Find(dialog);
  if (!d) return controls;
  for (Window* c : d->children) controls.push_back({c->handle, c->style});
  return controls;
}

bool Usable(const Control& c) { return (c.style & WS_VISIBLE) && !(c.style & WS_DISABLED); }

int IndexOf(const std::vector<Control>& controls, HWND hwnd) {
  for (std::size_t i = 0; i < controls.size(); ++i) {
    if (controls[i].hwnd == hwnd) return static_cast<int>(i);
  }
  return -1;
}

// Walks the ring of controls from `start` (exclusive) one way, returning the
// first that passes.
template <typename Pass>
HWND Walk(const std::vector<Control>& controls, int start, bool previous, Pass pass) {
  const int n = static_cast<int>(controls.size());
  for (int step = 1; step <= n; ++step) {
    const int i = ((start + (previous ? -step : step)) % n + n) % n;
    if (pass(controls[static_cast<std::size_t>(i)])) return controls[static_cast<std::size_t>(i)].hwnd;
  }
  return nullptr;
}

void Command(HWND dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED), reinterpret_cast<LPARAM>(control));
}

void Enter(HWND dialog) {
  HWND focus = GetFocus();
  if (IsChild(dialog, focus) &&
      (SendMessageW(focus, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) {
    Command(dialog, GetDlgCtrlID(focus));
    return;
  }
  const LRESULT def = SendMessageW(dialog, DM_GETDEFID, 0, 0);
  if (HIWORD(static_cast<DWORD_PTR>(def)) != DC_HASDEFID) {
    Command(dialog, IDOK);
    return;
  }
  const int id = LOWORD(static_cast<DWORD_PTR>(def));
  HWND button = GetDlgItem(dialog, id);
  if (!button || IsWindowEnabled(button)) Command(dialog, id);
}

void Arrow(HWND dialog, UINT vk) {
  HWND next = GetNextDlgGroupItem(dialog, GetFocus(), vk == VK_LEFT || vk == VK_UP);
  if (!next) return;
  SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(next), TRUE);
  if (SendMessageW(next, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) SendMessageW(next, BM_CLICK, 0, 0);
}

// The character a control's text marks with "&" ("&&" is a plain "&"); 0 for none.
WCHAR MnemonicOf(HWND control) {
  WCHAR text[128] = {};
  GetWindowTextW(control, text, 128);
  for (const WCHAR* p = text; *p; ++p) {
    if (*p != u'&') continue;
    if (p[1] != u'&') return z::ToUpper(p[1]);
    ++p;
  }
  return 0;
}

// A character the focused control does not take presses the button that
// marks it (Y for "&Yes"), or moves to the control after a label that does.
bool MnemonicKey(HWND dialog, const MSG* msg) {
  const LRESULT code = SendMessageW(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg));
  if (msg->message == WM_CHAR && (code & (DLGC_WANTCHARS | DLGC_WANTMESSAGE))) return false;
  const WCHAR wanted = z::ToUpper(static_cast<WCHAR>(msg->wParam));
  const auto controls = Controls(dialog);
  for (std::size_t i = 0; i < controls.size(); ++i) {
    const Control& c = controls[i];
    if (!Usable(c) || MnemonicOf(c.hwnd) != wanted) continue;
    if (SendMessageW(c.hwnd, WM_GETDLGCODE, 0, 0) & DLGC_BUTTON) {
      SendMessageW(c.hwnd, BM_CLICK, 0, 0);
    } else if (HWND next = GetNextDlgTabItem(dialog, c.hwnd, FALSE)) {
      SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(next), TRUE);
    }
    return true;
  }
  return false;
}

// The keys the dialog manager takes; false leaves the key to the control.
bool DialogKey(HWND dialog, MSG* msg) {
  const LRESULT code = SendMessageW(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg));
  if (code & DLGC_WANTMESSAGE) return false;
  switch (msg->wParam) {
    case VK_TAB:
      if (code & DLGC_WANTTAB) return false;
      SendMessageW(dialog, WM_NEXTDLGCTL, (GetKeyState(VK_SHIFT) & 0x8000) ? 1 : 0, 0);
      return true;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
      if (code & DLGC_WANTARROWS) return false;
      Arrow(dialog, static_cast<UINT>(msg->wParam));
      return true;
    case VK_ESCAPE:
    case VK_CANCEL: Command(dialog, IDCANCEL); return true;
    case VK_RETURN: Enter(dialog); return true;
    default: return false;
  }
}

}  // namespace

}  // namespace z::user

using namespace z::user;

BOOL IsDialogMessageW(HWND dialog, LPMSG msg) {
  if (!msg || !dialog || (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd))) return FALSE;
  if (msg->message == WM_KEYDOWN && DialogKey(dialog, msg)) return TRUE;
  if ((msg->message == WM_CHAR || msg->message == WM_SYSCHAR) && MnemonicKey(dialog, msg)) return TRUE;
  TranslateMessage(msg);
  DispatchMessageW(msg);
  return TRUE;
}

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
  const auto controls = Controls(dialog);
  if (controls.empty()) return nullptr;
  int start = IndexOf(controls, control);
  if (start < 0) start = previous ? 0 : static_cast<int>(controls.size()) - 1;
  HWND next = Walk(controls, start, previous != FALSE,
                   [](const Control& c) { return Usable(c) && (c.style & WS_TABSTOP); });
  return next ? next : control;
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
  const auto controls = Controls(dialog);
  if (controls.empty()) return nullptr;
  int at = IndexOf(controls, control);
  if (at < 0) at = 0;
  // The group: from the last WS_GROUP item at or before `at` to the item
  // before the next WS_GROUP one.
  int first = at;
  while (first > 0 && !(controls[static_cast<std::size_t>(first)].style & WS_GROUP)) --first;
  int end = at + 1;
  while (end < static_cast<int>(controls.size()) && !(controls[static_cast<std::size_t>(end)].style & WS_GROUP)) ++end;
  const std::vector<Control> group(controls.begin() + first, controls.begin() + end);
  const int inGroup = IndexOf(group, control);
  if (inGroup < 0) return Walk(group, previous ? 0 : static_cast<int>(group.size()) - 1, previous != FALSE, Usable);
  HWND next = Walk(group, inGroup, previous != FALSE, Usable);
  return next ? next : control;
}
