/*
 * Implements a window that keeps the folder's device path as its window text and a font handle in
 * its user data. Painting reads both back, so a change to either only has to be stored and the bar
 * invalidated. A tap, Space or Enter runs the folder chooser; a pick goes into the text first and
 * is then reported, so the parent can read the new folder from the bar. The class must be
 * registered before a dialog template that names it is loaded.
 */
#include "companions/fileshell/folder_bar.h"

#include <string>

#include "companions/fileshell/api/file_shell_api.h"
#include "companions/fileshell/folder_chooser.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/kernel.h"
#include "platform/user/user.h"

namespace {
constexpr int kFontSlot = GWL_USERDATA;
constexpr COLORREF kFolderColor = RGB(230, 180, 40);
constexpr COLORREF kFolderEdge = RGB(150, 110, 20);

// A small folder drawn with two rectangles, scaled to the bar's height.
void DrawFolderGlyph(HDC dc, const RECT& area) {
  const int h = area.bottom - area.top;
  // In a bar 30 high the glyph starts 6 from the left and 7 from the top, and its body is 25 wide;
  // it ends at 31, before the text that Paint starts at 40.
  const int size = h * 2 / 3;
  const int left = area.left + h / 5;
  const int top = area.top + (h - size) / 2 + size / 8;
  HBRUSH fill = CreateSolidBrush(kFolderColor);
  HBRUSH edge = CreateSolidBrush(kFolderEdge);
  const RECT tab{left, top, left + size / 2, top + size / 4};
  const RECT body{left, top + size / 6, left + size + size / 4, top + size};
  // The tab goes first because the body covers its lower part.
  FillRect(dc, &tab, edge);
  FillRect(dc, &body, fill);
  FrameRect(dc, &body, edge);
  DeleteObject(fill);
  DeleteObject(edge);
}

// The folder as it fits the width: a long path keeps its end, the folder
// the user is in, behind "...".
std::u16string FittedFolder(HDC dc, const std::u16string& folder, int width) {
  auto fits = [&](const std::u16string& text) {
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    return size.cx <= width;
  };
  if (fits(folder)) return folder;
  // Each try drops one more character from the front, so the first tail that fits is the longest
  // one.
  for (size_t start = 1; start < folder.size(); ++start) {
    std::u16string tail = u"..." + folder.substr(start);
    if (fits(tail)) return tail;
  }
  return u"...";
}

void Paint(HWND bar) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(bar, &paint);
  RECT client;
  GetClientRect(bar, &client);
  FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
  FrameRect(dc, &client, GetSysColorBrush(COLOR_WINDOWFRAME));
  DrawFolderGlyph(dc, client);

  WCHAR folder[MAX_PATH] = {};
  GetWindowTextW(bar, folder, MAX_PATH);
  auto font = reinterpret_cast<HFONT>(GetWindowLongW(bar, kFontSlot));
  // Selected before FittedFolder measures, since the widths depend on the font. Until a WM_SETFONT
  // arrives the handle is null and the DC's own font serves.
  HGDIOBJ old_font = font ? SelectObject(dc, font) : nullptr;
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  const int h = client.bottom - client.top;
  RECT text = client;
  text.left += h + h / 3;
  text.right -= 2;
  // The bar keeps the device path; a person reads the host's, with "/".
  const std::u16string shown = FittedFolder(dc, z::ShownPath(folder), text.right - text.left);
  DrawTextW(dc, shown.c_str(), -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  if (GetFocus() == bar) {
    RECT focus = client;
    InflateRect(&focus, -2, -2);
    DrawFocusRect(dc, &focus);
  }
  if (old_font) SelectObject(dc, old_font);
  EndPaint(bar, &paint);
}

void ChooseAndTell(HWND bar) {
  WCHAR folder[MAX_PATH] = {};
  GetWindowTextW(bar, folder, MAX_PATH);
  std::u16string chosen;
  // A cancelled chooser leaves the text alone and tells the parent nothing.
  if (!ChooseFolder(bar, folder, &chosen)) return;
  SetWindowTextW(bar, chosen.c_str());
  InvalidateRect(bar, nullptr, TRUE);
  const WPARAM command = MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(bar)), FBN_FOLDERCHANGED);
  SendMessageW(GetParent(bar), WM_COMMAND, command, reinterpret_cast<LPARAM>(bar));
}

LRESULT FolderBarProc(HWND bar, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_PAINT:
      Paint(bar);
      return 0;
    case WM_SETTEXT: {
      // The default procedure stores the text; repainting before that would show the old folder.
      const LRESULT result = DefWindowProcW(bar, message, wparam, lparam);
      InvalidateRect(bar, nullptr, TRUE);
      return result;
    }
    case WM_SETFONT:
      // The font is only borrowed: the bar never deletes it, so the sender must keep it alive
      // while the bar uses it.
      SetWindowLongW(bar, kFontSlot, static_cast<LONG_PTR>(wparam));
      if (LOWORD(lparam)) InvalidateRect(bar, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return GetWindowLongW(bar, kFontSlot);
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // The focus rectangle is drawn only while the bar has the focus, so gaining and losing it
      // both need a repaint.
      InvalidateRect(bar, nullptr, TRUE);
      return 0;
    case WM_LBUTTONUP:
      ChooseAndTell(bar);
      return 0;
    case WM_KEYDOWN:
      if (wparam == VK_SPACE || wparam == VK_RETURN) {
        ChooseAndTell(bar);
        return 0;
      }
      break;
  }
  return DefWindowProcW(bar, message, wparam, lparam);
}
}  // namespace

bool RegisterFolderBar() {
  // The result is kept for the life of the module, so a failed registration is not tried again.
  static const bool registered = [] {
    WNDCLASSW wc{};
    // CS_GLOBALCLASS lets a template from another module find the class. The redraw styles repaint
    // the whole bar on a new size, which changes both the glyph and the fitted text.
    wc.style = CS_GLOBALCLASS | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = &FolderBarProc;
    wc.hCursor = LoadCursorW(nullptr, IDC_HAND);
    wc.lpszClassName = kFolderBarClass;
    return RegisterClassW(&wc) != 0;
  }();
  return registered;
}
