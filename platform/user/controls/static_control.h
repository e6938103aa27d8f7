// The "static" class: labels, icons, pictures, rectangles and frames.
#pragma once

#include "platform/kernel/types.h"

constexpr UINT STM_SETICON = 0x0170;
constexpr UINT STM_GETICON = 0x0171;
constexpr UINT STM_SETIMAGE = 0x0172;
constexpr UINT STM_GETIMAGE = 0x0173;

// Notification codes, sent with SS_NOTIFY.
constexpr WORD STN_CLICKED = 0;
constexpr WORD STN_DBLCLK = 1;

// The low five style bits name the kind of static.
constexpr DWORD SS_TYPEMASK = 0x001F;
