// The "button" class: push buttons, check boxes, radio buttons, group boxes.
// The messages the dialog manager sends itself (BM_GETCHECK ... BM_CLICK,
// BST_*, BN_CLICKED) live with it in platform/user/button_messages.h.
#pragma once

#include "platform/kernel/types.h"
#include "platform/user/button_messages.h"

constexpr UINT BM_GETIMAGE = 0x00F6;
constexpr UINT BM_SETIMAGE = 0x00F7;

constexpr WORD BN_DOUBLECLICKED = 5;

// The low four style bits name the kind of button.
constexpr DWORD BS_TYPEMASK = 0x000F;
