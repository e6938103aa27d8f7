// Common-control registration and the notification codes shared by the
// common controls.
#pragma once

#include "platform/kernel/types.h"

struct INITCOMMONCONTROLSEX {
  DWORD dwSize;
  DWORD dwICC;
};
static_assert(sizeof(INITCOMMONCONTROLSEX) == 8);
using LPINITCOMMONCONTROLSEX = INITCOMMONCONTROLSEX*;

constexpr DWORD ICC_LISTVIEW_CLASSES = 0x0001;
constexpr DWORD ICC_TREEVIEW_CLASSES = 0x0002;
constexpr DWORD ICC_BAR_CLASSES = 0x0004;  // the track bar among them
constexpr DWORD ICC_TAB_CLASSES = 0x0008;
constexpr DWORD ICC_UPDOWN_CLASS = 0x0010;
constexpr DWORD ICC_PROGRESS_CLASS = 0x0020;
constexpr DWORD ICC_HOTKEY_CLASS = 0x0040;
constexpr DWORD ICC_ANIMATE_CLASS = 0x0080;
constexpr DWORD ICC_WIN95_CLASSES = 0x00FF;
constexpr DWORD ICC_DATE_CLASSES = 0x0100;
constexpr DWORD ICC_USEREX_CLASSES = 0x0200;
constexpr DWORD ICC_COOL_CLASSES = 0x0400;
constexpr DWORD ICC_INTERNET_CLASSES = 0x0800;
constexpr DWORD ICC_PAGESCROLLER_CLASS = 0x1000;
constexpr DWORD ICC_NATIVEFNTCTL_CLASS = 0x2000;

// The control classes are registered with the window manager from the
// start, so this only checks the record: TRUE when dwSize is 8. The class
// sets without a class on this platform (list view, tree view, tab, date,
// cool bar, ...) are accepted and stay unavailable: creating a window of one
// of their classes fails.
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init);

// Notification codes every common control may send through WM_NOTIFY.
constexpr UINT NM_FIRST = 0;
constexpr UINT NM_OUTOFMEMORY = NM_FIRST - 1;
constexpr UINT NM_CLICK = NM_FIRST - 2;
constexpr UINT NM_DBLCLK = NM_FIRST - 3;
constexpr UINT NM_RETURN = NM_FIRST - 4;
constexpr UINT NM_SETFOCUS = NM_FIRST - 7;
constexpr UINT NM_KILLFOCUS = NM_FIRST - 8;
constexpr UINT NM_RELEASEDCAPTURE = NM_FIRST - 16;
