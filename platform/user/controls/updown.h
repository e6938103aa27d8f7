// The "msctls_updown32" class: a pair of arrow buttons stepping a position,
// usually shown on the edge of a buddy edit box that displays it.
#pragma once

#include "platform/kernel/types.h"
#include "platform/user/messages.h"

constexpr LPCWSTR UPDOWN_CLASSW = u"msctls_updown32";

// UDM_SETRANGE / UDM_GETRANGE pack the range as MAKELONG(upper, lower).
constexpr UINT UDM_SETRANGE = 0x0465;
constexpr UINT UDM_GETRANGE = 0x0466;
// UDM_SETPOS takes the position in the low word; UDM_GETPOS returns
// MAKELONG(position, error), the error word nonzero when the buddy's text is
// not a number in range.
constexpr UINT UDM_SETPOS = 0x0467;
constexpr UINT UDM_GETPOS = 0x0468;
constexpr UINT UDM_SETBUDDY = 0x0469;
constexpr UINT UDM_GETBUDDY = 0x046A;
constexpr UINT UDM_SETBASE = 0x046D;
constexpr UINT UDM_GETBASE = 0x046E;
constexpr UINT UDM_SETRANGE32 = 0x046F;  // wParam lower, lParam upper
constexpr UINT UDM_GETRANGE32 = 0x0470;  // wParam int* lower, lParam int* upper
constexpr UINT UDM_SETPOS32 = 0x0471;
constexpr UINT UDM_GETPOS32 = 0x0472;    // lParam BOOL* error, may be null

constexpr int UD_MAXVAL = 0x7FFF;
constexpr int UD_MINVAL = -UD_MAXVAL;

constexpr UINT UDN_FIRST = static_cast<UINT>(-721);
// Sent before the position moves; returning nonzero cancels the step.
constexpr UINT UDN_DELTAPOS = UDN_FIRST - 1;

// On this 64-bit target NMHDR is 24 bytes, so iPos and iDelta sit at 24 and
// 28 (not 12 and 16 as with a 12-byte header): read them by name.
struct NMUPDOWN {
  NMHDR hdr;
  int iPos;    // position before the step
  int iDelta;  // proposed change
};
static_assert(offsetof(NMUPDOWN, iPos) == 24);
static_assert(offsetof(NMUPDOWN, iDelta) == 28);
static_assert(sizeof(NMUPDOWN) == 32);
using LPNMUPDOWN = NMUPDOWN*;
