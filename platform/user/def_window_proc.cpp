// DefWindowProcW: what a window does with the messages its procedure leaves.
#include <algorithm>

#include "platform/gdi/colors.h"
#include "platform/gdi/shapes.h"
#include "platform/gdi/text_out.h"
#include "platform/kernel/text.h"
#include "platform/user/cursors.h"
#include "platform/user/input.h"
#include "platform/user/input_events.h"
#include "platform/user/messages.h"
#include "platform/user/paint.h"
#include "platform/user/window_pos.h"
#include "platform/user/wm_native.h"

namespace z::user {

namespace {

// Returns null for a top-level window even if it has an owner, so messages passed upward stop at
// the top-level window.
HWND ParentOf(HWND hwnd) {
  Guard hold(Lock());
  Window* w = Find(hwnd);
  return w && w->IsChild() ? w->parent->handle : nullptr;
}

LRESULT SetText(HWND hwnd, LPCWSTR text) {
  Guard hold(Lock());
  Window* w = Find(hwnd);
  if (!w) return FALSE;
  // A null text is stored as an empty string. For a top-level window the native window is then
  // updated from the record.
  w->text = text ? std::u16string(text) : std::u16string();
  if (!w->IsChild()) ConfigureNative(w, false);
  return TRUE;
}

LRESULT GetText(HWND hwnd, WPARAM max, LPWSTR buffer) {
  if (!buffer || max == 0) return 0;
  Guard hold(Lock());
  Window* w = Find(hwnd);
  if (!w) return 0;
  // Leaves room for the terminator: "hello" with max 4 copies "hel" plus a zero and returns 3. The
  // count returned excludes the terminator.
  const std::size_t n = std::min<std::size_t>(w->text.size(), max - 1);
  std::copy_n(w->text.begin(), n, buffer);
  buffer[n] = 0;
  return static_cast<LRESULT>(n);
}

LRESULT TextLength(HWND hwnd) {
  Guard hold(Lock());
  Window* w = Find(hwnd);
  return w ? static_cast<LRESULT>(w->text.size()) : 0;
}

HBRUSH ClassBrush(HWND hwnd) {
  Guard hold(Lock());
  Window* w = Find(hwnd);
  if (!w || !w->cls->wc.hbrBackground) return nullptr;
  const auto value = reinterpret_cast<UINT_PTR>(w->cls->wc.hbrBackground);
  // (HBRUSH)(COLOR_xxx + 1) names a system colour.
  if (value <= kSysColorCount) return GetSysColorBrush(static_cast<int>(value) - 1);
  return w->cls->wc.hbrBackground;
}

LRESULT EraseBackground(HWND hwnd, HDC dc) {
  HBRUSH brush = ClassBrush(hwnd);
  // Returning 0 reports that the background was not erased, which is the normal outcome for a
  // class without a brush.
  if (!brush || !dc) return 0;
  RECT client{};
  GetClientRect(hwnd, &client);
  FillRect(dc, &client, brush);
  return 1;
}

LRESULT Paint(HWND hwnd) {
  PAINTSTRUCT ps;
  // The begin and end pair draws nothing itself but validates the update region; without it the
  // window would keep receiving WM_PAINT.
  if (BeginPaint(hwnd, &ps)) EndPaint(hwnd, &ps);
  return 0;
}

// Edit and list boxes get the window colours, the other controls the static ones. The text
// background and the returned brush use the same colour, so text blends into the control's
// surface.
LRESULT ControlColor(UINT msg, HDC dc) {
  const bool editLike = msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORLISTBOX;
  const int back = editLike ? COLOR_WINDOW : COLOR_STATIC;
  SetTextColor(dc, GetSysColor(editLike ? COLOR_WINDOWTEXT : COLOR_STATICTEXT));
  SetBkColor(dc, GetSysColor(back));
  return reinterpret_cast<LRESULT>(GetSysColorBrush(back));
}

LRESULT SetCursorFor(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  if (HWND parent = ParentOf(hwnd)) {
    // The parent's default handler asks its own parent in turn, so the outermost window has the
    // first say and a TRUE from above ends the search.
    if (SendMessageW(parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
  }
  // The hit code is a signed 16-bit value; the cast keeps negative codes intact. Outside the
  // client area the class cursor is not applied.
  if (static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(lParam))) != HTCLIENT) return FALSE;
  HCURSOR cursor = nullptr;
  {
    Guard hold(Lock());
    if (Window* w = Find(hwnd)) cursor = w->cls->wc.hCursor;
  }
  if (!cursor) return FALSE;
  SetCursor(cursor);
  return TRUE;
}

LRESULT Help(HWND hwnd) {
  HELPINFO info{};
  info.cbSize = sizeof info;
  info.iContextType = HELPINFO_WINDOW;
  info.iCtrlId = static_cast<int>(GetWindowLongW(hwnd, GWL_ID));
  info.hItemHandle = hwnd;
  GetCursorPos(&info.MousePos);
  // The window gets WM_HELP itself first. If its procedure leaves the message, the default
  // handling passes it up the parent chain with this same structure, which lives on the stack
  // until the call returns.
  SendMessageW(hwnd, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
  return 0;
}

// WM_MOVE and WM_SIZE are derived here, so a procedure that swallows WM_WINDOWPOSCHANGED does not
// get them from that change. The two flags suppress the part that did not change.
LRESULT PositionChanged(HWND hwnd, const WINDOWPOS* pos) {
  if (!pos) return 0;
  if (!(pos->flags & SWP_NOMOVE)) {
    SendMessageW(hwnd, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(pos->x), static_cast<WORD>(pos->y)));
  }
  if (!(pos->flags & SWP_NOSIZE)) {
    SendMessageW(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(static_cast<WORD>(pos->cx), static_cast<WORD>(pos->cy)));
  }
  return 0;
}

LRESULT SetIcon(HWND hwnd, WPARAM which, HICON icon) {
  Guard hold(Lock());
  Window* w = Find(hwnd);
  if (!w) return 0;
  // ICON_SMALL uses slot 0 and every other value slot 1. The previous handle is returned, not
  // destroyed, so the caller decides its fate.
  HICON& slot = w->icons[which == ICON_SMALL ? 0 : 1];
  HICON old = slot;
  slot = icon;
  if (!w->IsChild()) UpdateNativeIcon(w);
  return reinterpret_cast<LRESULT>(old);
}

LRESULT GetIcon(HWND hwnd, WPARAM which) {
  Guard hold(Lock());
  Window* w = Find(hwnd);
  return w ? reinterpret_cast<LRESULT>(w->icons[which == ICON_SMALL ? 0 : 1]) : 0;
}

}  // namespace

}  // namespace z::user

using namespace z::user;

LRESULT DefWindowProcW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_NCCREATE: {
      const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      // This is where the window's stored text is first set; a procedure that keeps WM_NCCREATE to
      // itself starts with empty text. An integer resource title is not a string pointer and must
      // not be read as one. Returning TRUE lets creation go on.
      if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) SetText(hwnd, cs->lpszName);
      return TRUE;
    }
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_SETTEXT: return SetText(hwnd, reinterpret_cast<LPCWSTR>(lParam));
    case WM_GETTEXT: return GetText(hwnd, wParam, reinterpret_cast<LPWSTR>(lParam));
    case WM_GETTEXTLENGTH: return TextLength(hwnd);
    case WM_PAINT: return Paint(hwnd);
    case WM_ERASEBKGND: return EraseBackground(hwnd, reinterpret_cast<HDC>(wParam));
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: return ControlColor(msg, reinterpret_cast<HDC>(wParam));
    case WM_SETCURSOR: return SetCursorFor(hwnd, wParam, lParam);
    case WM_KEYF1: return Help(hwnd);
    case WM_HELP:
    case WM_CONTEXTMENU: {
      HWND parent = ParentOf(hwnd);
      // Each ancestor that leaves the message forwards it again, until one handles it or a
      // top-level window ends the chain with 0.
      return parent ? SendMessageW(parent, msg, wParam, lParam) : 0;
    }
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE) SetFocus(hwnd);
      return 0;
    case WM_WINDOWPOSCHANGED: return PositionChanged(hwnd, reinterpret_cast<const WINDOWPOS*>(lParam));
    case WM_SYSCOMMAND:
      // The low four bits of a system command are reserved for the system, so they are masked off:
      // 0xF063 still matches SC_CLOSE, 0xF060. Sending WM_CLOSE gives the window the chance to
      // refuse.
      if ((wParam & 0xFFF0) == SC_CLOSE) SendMessageW(hwnd, WM_CLOSE, 0, 0);
      return 0;
    case WM_CANCELMODE:
      // Capture held by another window is left alone.
      if (GetCapture() == hwnd) ReleaseCapture();
      return 0;
    case WM_NCHITTEST: return HTCLIENT;
    case WM_MOUSEACTIVATE: {
      // The parent decides first.
      HWND parent = ParentOf(hwnd);
      const LRESULT answer = parent ? SendMessageW(parent, WM_MOUSEACTIVATE, wParam, lParam) : 0;
      // A parent's nonzero answer wins, so a container can keep clicks on its controls from
      // activating it.
      return answer ? answer : MA_ACTIVATE;
    }
    case WM_SETICON: return SetIcon(hwnd, wParam, reinterpret_cast<HICON>(lParam));
    case WM_GETICON: return GetIcon(hwnd, wParam);
    default: return 0;
  }
}
