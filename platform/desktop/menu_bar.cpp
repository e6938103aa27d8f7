/*
 * Builds a bar of text buttons as a child window and runs it. The creating function reads the
 * buttons from a resource into a heap record, which the window procedure takes over during
 * WM_NCCREATE and frees in WM_NCDESTROY. Painting and hit testing share one rectangle calculation,
 * so what is drawn and what reacts agree. A press is remembered in the record with the mouse
 * captured, and the command goes to the parent only if the release falls on the same button.
 */
#include "platform/desktop/menu_bar.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/kernel/errors.h"
#include "platform/kernel/resources.h"
#include "platform/user/user.h"

namespace {

constexpr WORD kNoString = 0;
constexpr int kWordsPerButton = 7;

struct Button {
  WORD command;
  bool enabled;
  std::u16string text;
};

// The state of one bar, owned by its window; pressed is a button index, or -1 while no button is
// held down.
struct Bar {
  std::vector<Button> buttons;
  COLORREF background;
  int pressed = -1;
};

// Null before WM_NCCREATE has stored the record and again once WM_NCDESTROY has cleared it.
Bar* BarOf(HWND hwnd) { return reinterpret_cast<Bar*>(GetWindowLongW(hwnd, 0)); }

// Scales with the system's border width: a border of 1 gives 26 pixels, a border of 2 gives 52.
int BarHeight() { return 26 * std::max(1, GetSystemMetrics(SM_CXBORDER)); }

RECT ButtonRect(HWND hwnd, const Bar& bar, int index) {
  RECT r;
  GetClientRect(hwnd, &r);
  const int count = std::max<int>(1, static_cast<int>(bar.buttons.size()));
  const int width = (r.right - r.left) / count;
  // The last button takes the remainder of the division: 100 pixels for three buttons give 0-33,
  // 33-66 and 66-100.
  return RECT{r.left + index * width, r.top, index + 1 == count ? r.right : r.left + (index + 1) * width, r.bottom};
}

int ButtonAt(HWND hwnd, const Bar& bar, LPARAM point) {
  const POINT at{GET_X_LPARAM(point), GET_Y_LPARAM(point)};
  for (int i = 0; i < static_cast<int>(bar.buttons.size()); ++i) {
    const RECT r = ButtonRect(hwnd, bar, i);
    if (PtInRect(&r, at)) return i;
  }
  return -1;
}

void Paint(HWND hwnd, const Bar& bar) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT client;
  GetClientRect(hwnd, &client);
  HBRUSH back = CreateSolidBrush(bar.background);
  FillRect(dc, &client, back);
  // This brush was created here and must be deleted; those from GetSysColorBrush belong to the
  // system and are not.
  DeleteObject(back);
  const int line = std::max(1, GetSystemMetrics(SM_CYBORDER));
  const RECT top{client.left, client.top, client.right, client.top + line};
  FillRect(dc, &top, GetSysColorBrush(COLOR_BTNSHADOW));
  HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  SetBkMode(dc, TRANSPARENT);
  for (int i = 0; i < static_cast<int>(bar.buttons.size()); ++i) {
    const Button& button = bar.buttons[static_cast<size_t>(i)];
    RECT r = ButtonRect(hwnd, bar, i);
    if (i == bar.pressed) FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
    if (i > 0) {
      const RECT divider{r.left, r.top + 4 * line, r.left + line, r.bottom - 4 * line};
      FillRect(dc, &divider, GetSysColorBrush(COLOR_BTNSHADOW));
    }
    SetTextColor(dc, GetSysColor(!button.enabled ? COLOR_GRAYTEXT : i == bar.pressed ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT));
    DrawTextW(dc, button.text.c_str(), static_cast<int>(button.text.size()), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  // The old font goes back before EndPaint gives up the device context.
  SelectObject(dc, oldFont);
  EndPaint(hwnd, &ps);
}

LRESULT BarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Bar* bar = BarOf(hwnd);
  if (msg == WM_NCCREATE) {
    // The window takes the bar over from SHCreateMenuBar.
    auto* holder = static_cast<std::unique_ptr<Bar>*>(reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams);
    // Ownership moves here. If creation fails before this message, the caller's unique_ptr still
    // frees the record; if it fails later, WM_NCDESTROY does.
    SetWindowLongW(hwnd, 0, reinterpret_cast<LONG_PTR>(holder->release()));
    return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
  if (!bar) return DefWindowProcW(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_NCDESTROY:
      // The slot is cleared before the delete, so that a later message finds null and takes the
      // default path instead of using freed memory.
      SetWindowLongW(hwnd, 0, 0);
      delete bar;
      return DefWindowProcW(hwnd, msg, wParam, lParam);
    case WM_PAINT: Paint(hwnd, *bar); return 0;
    // Paint fills the whole client area itself, so erasing first would only cause flicker.
    case WM_ERASEBKGND: return 1;
    case WM_LBUTTONDOWN: {
      const int index = ButtonAt(hwnd, *bar, lParam);
      if (index < 0 || !bar->buttons[static_cast<size_t>(index)].enabled) return 0;
      bar->pressed = index;
      // Capture brings the button-up message here even when the pointer has left the bar.
      SetCapture(hwnd);
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    }
    case WM_LBUTTONUP: {
      const int pressed = bar->pressed;
      if (pressed < 0) return 0;
      // Reset before ReleaseCapture, which sends WM_CAPTURECHANGED; that handler then finds no
      // press left to cancel.
      bar->pressed = -1;
      ReleaseCapture();
      InvalidateRect(hwnd, nullptr, FALSE);
      if (ButtonAt(hwnd, *bar, lParam) == pressed) {
        // The command is copied out and the send comes last, because the owner may destroy the bar
        // while handling it; the record is not touched afterwards.
        const WORD command = bar->buttons[static_cast<size_t>(pressed)].command;
        SendMessageW(GetParent(hwnd), WM_COMMAND, MAKEWPARAM(command, 0), reinterpret_cast<LPARAM>(hwnd));
      }
      return 0;
    }
    case WM_CAPTURECHANGED:
      // Losing the capture to another window cancels the press without sending a command.
      if (reinterpret_cast<HWND>(lParam) != hwnd && bar->pressed >= 0) {
        bar->pressed = -1;
        InvalidateRect(hwnd, nullptr, FALSE);
      }
      return 0;
    case TB_BUTTONCOUNT: return static_cast<LRESULT>(bar->buttons.size());
    case TB_DELETEBUTTON:
      if (wParam >= bar->buttons.size()) return FALSE;
      bar->buttons.erase(bar->buttons.begin() + static_cast<std::ptrdiff_t>(wParam));
      InvalidateRect(hwnd, nullptr, FALSE);
      return TRUE;
    case TB_ENABLEBUTTON:
      for (Button& button : bar->buttons) {
        if (button.command != LOWORD(wParam)) continue;
        // Only the low word counts, so an lParam of 0x10000 disables the button.
        button.enabled = LOWORD(static_cast<DWORD_PTR>(lParam)) != 0;
        InvalidateRect(hwnd, nullptr, FALSE);
        return TRUE;
      }
      return FALSE;
    default: return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

void RegisterBarClass() {
  WNDCLASSW wc{};
  wc.style = CS_GLOBALCLASS;
  wc.lpfnWndProc = &BarProc;
  // Room for the one pointer that BarOf reads at offset 0.
  wc.cbWndExtra = sizeof(LONG_PTR);
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = kMenuBarClass;
  RegisterClassW(&wc);
}

// The initializer runs during static initialization and hands over the registrar; the value itself
// is not used.
[[maybe_unused]] const BOOL registered = ZAddBuiltinClassRegistrar(&RegisterBarClass);

// The buttons of the tool-bar resource; false when it is missing or short.
bool ReadButtons(HINSTANCE instance, UINT id, std::vector<Button>* buttons) {
  HRSRC found = FindResourceW(instance, MAKEINTRESOURCEW(id), RT_RCDATA);
  if (!found) found = FindResourceW(instance, MAKEINTRESOURCEW(id), u"SHMENUBAR");
  if (!found) return false;
  const auto* words = static_cast<const WORD*>(LockResource(LoadResource(instance, found)));
  const size_t count = SizeofResource(instance, found) / sizeof(WORD);
  // The button count comes from the resource, so it is checked against the real size before any
  // entry is read: two buttons need 2 + 2 * 7 = 16 words, or 32 bytes.
  if (!words || count < 2 || count < 2 + static_cast<size_t>(words[1]) * kWordsPerButton) return false;
  for (size_t i = 0; i < words[1]; ++i) {
    const WORD* entry = words + 2 + i * kWordsPerButton;
    Button button{entry[1], true, {}};
    if (entry[4] != kNoString) {
      WCHAR text[128];
      const int length = LoadStringW(instance, entry[4], text, 128);
      // A string that cannot be loaded leaves the button with an empty text, but it still takes
      // its place and sends its command.
      button.text.assign(text, static_cast<size_t>(std::max(0, length)));
    }
    buttons->push_back(std::move(button));
  }
  return true;
}

}  // namespace

BOOL SHCreateMenuBar(PSHMENUBARINFO info) {
  if (!info || info->cbSize != sizeof(SHMENUBARINFO) || !IsWindow(info->hwndParent)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto bar = std::make_unique<Bar>();
  bar->background = (info->dwFlags & SHCMBF_COLORBK) ? info->clrBk : GetSysColor(COLOR_BTNFACE);
  // The buttons are read before the window exists, so a missing resource leaves nothing to undo.
  if (!(info->dwFlags & SHCMBF_EMPTYBAR) && !ReadButtons(info->hInstRes, info->nToolBarId, &bar->buttons)) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return FALSE;
  }
  RECT owner;
  GetClientRect(info->hwndParent, &owner);
  const int height = BarHeight();
  const DWORD style = WS_CHILD | WS_CLIPSIBLINGS | ((info->dwFlags & SHCMBF_HIDDEN) ? 0 : WS_VISIBLE);
  // The address of the unique_ptr is passed, not the record, so that the window procedure can
  // release it. It is used only during this call.
  HWND hwnd = CreateWindowExW(0, kMenuBarClass, nullptr, style, 0, owner.bottom - height, owner.right, height,
                              info->hwndParent, nullptr, nullptr, &bar);
  if (!hwnd) return FALSE;
  SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  info->hwndMB = hwnd;
  return TRUE;
}
