// The control classes drawn by this platform and their messages: "button",
// "static", "edit", "listbox", "combobox", "msctls_trackbar32" and
// "msctls_updown32". They are registered with the window manager before its
// first use; nothing needs to be called to make them available.
#pragma once

#include "platform/user/controls/button.h"
#include "platform/user/controls/combobox.h"
#include "platform/user/controls/common_controls.h"
#include "platform/user/controls/edit.h"
#include "platform/user/controls/listbox.h"
#include "platform/user/controls/scroll_codes.h"
#include "platform/user/controls/static_control.h"
#include "platform/user/controls/trackbar.h"
#include "platform/user/controls/updown.h"

constexpr LPCWSTR WC_BUTTONW = u"button";
constexpr LPCWSTR WC_STATICW = u"static";
constexpr LPCWSTR WC_EDITW = u"edit";
constexpr LPCWSTR WC_LISTBOXW = u"listbox";
constexpr LPCWSTR WC_COMBOBOXW = u"combobox";
