// The "msctls_trackbar32" class: a slider over an integer range.
//
// Besides WM_HSCROLL / WM_VSCROLL, every change of the position made by the
// user is reported at once as WM_NOTIFY TRBN_THUMBPOSCHANGING, sent after the
// position has moved (TBM_GETPOS already gives the new value; returning
// nonzero puts the old position back). NM_RELEASEDCAPTURE follows the end of
// a mouse drag or channel press.
#pragma once

#include "platform/kernel/types.h"
#include "platform/user/messages.h"

constexpr LPCWSTR TRACKBAR_CLASSW = u"msctls_trackbar32";

constexpr UINT TBM_GETPOS = 0x0400;
constexpr UINT TBM_GETRANGEMIN = 0x0401;
constexpr UINT TBM_GETRANGEMAX = 0x0402;
constexpr UINT TBM_SETPOS = 0x0405;
constexpr UINT TBM_SETRANGE = 0x0406;
constexpr UINT TBM_SETRANGEMIN = 0x0407;
constexpr UINT TBM_SETRANGEMAX = 0x0408;
constexpr UINT TBM_SETTICFREQ = 0x0414;
constexpr UINT TBM_SETPAGESIZE = 0x0415;
constexpr UINT TBM_GETPAGESIZE = 0x0416;
constexpr UINT TBM_SETLINESIZE = 0x0417;
constexpr UINT TBM_GETLINESIZE = 0x0418;
constexpr UINT TBM_GETTHUMBRECT = 0x0419;
constexpr UINT TBM_GETCHANNELRECT = 0x041A;

// Scroll codes in the low word of WM_HSCROLL / WM_VSCROLL (the position rides
// in the high word with TB_THUMBTRACK and TB_THUMBPOSITION).
constexpr WORD TB_LINEUP = 0;
constexpr WORD TB_LINEDOWN = 1;
constexpr WORD TB_PAGEUP = 2;
constexpr WORD TB_PAGEDOWN = 3;
constexpr WORD TB_THUMBPOSITION = 4;
constexpr WORD TB_THUMBTRACK = 5;
constexpr WORD TB_TOP = 6;
constexpr WORD TB_BOTTOM = 7;
constexpr WORD TB_ENDTRACK = 8;

constexpr UINT TRBN_FIRST = static_cast<UINT>(-1501);
constexpr UINT TRBN_THUMBPOSCHANGING = TRBN_FIRST - 1;

struct NMTRBTHUMBPOSCHANGING {
  NMHDR hdr;
  DWORD dwPos;
  int nReason;  // the TB_* code of the action
};
static_assert(offsetof(NMTRBTHUMBPOSCHANGING, dwPos) == 24);
static_assert(offsetof(NMTRBTHUMBPOSCHANGING, nReason) == 28);
static_assert(sizeof(NMTRBTHUMBPOSCHANGING) == 32);
