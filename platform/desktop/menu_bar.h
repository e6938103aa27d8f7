// The shell's menu bar (SHCreateMenuBar): a bar of buttons along the bottom
// of the owner window's client area, made from a tool-bar resource; a tap on
// a button sends the owner WM_COMMAND with the button's command id.
//
// The resource (RT_RCDATA, or the type "SHMENUBAR", named nToolBarId) is a
// list of WORDs: the menu id, the button count, then seven per button:
// image, command, state, style, string id of the text, 0, sub-menu index.
// Buttons are shown with their text; sub-menus are not shown (the button
// still sends its command).
#pragma once

#include "platform/kernel/types.h"

struct SHMENUBARINFO {
  DWORD cbSize;  // sizeof(SHMENUBARINFO)
  HWND hwndParent;
  DWORD dwFlags;
  UINT nToolBarId;
  HINSTANCE hInstRes;
  int nBmpId;
  int cBmpImages;
  HWND hwndMB;  // out: the bar
  COLORREF clrBk;
};
static_assert(offsetof(SHMENUBARINFO, nToolBarId) == 20 && offsetof(SHMENUBARINFO, hwndMB) == 40);
static_assert(sizeof(SHMENUBARINFO) == 56);
using PSHMENUBARINFO = SHMENUBARINFO*;

constexpr DWORD SHCMBF_EMPTYBAR = 0x0001;
constexpr DWORD SHCMBF_HIDDEN = 0x0002;
constexpr DWORD SHCMBF_HIDESIPBUTTON = 0x0004;
constexpr DWORD SHCMBF_COLORBK = 0x0008;
constexpr DWORD SHCMBF_HMENU = 0x0010;

constexpr LPCWSTR kMenuBarClass = u"menu_worker";

// Tool-bar messages the bar answers.
constexpr UINT TB_ENABLEBUTTON = 0x0401;  // wParam command, lParam enable
constexpr UINT TB_DELETEBUTTON = 0x0416;  // wParam index
constexpr UINT TB_BUTTONCOUNT = 0x0418;

// FALSE when the owner does not exist, the record is malformed or the
// resource is missing (unless SHCMBF_EMPTYBAR).
BOOL SHCreateMenuBar(PSHMENUBARINFO info);
