// How a combo box and its drop-down list talk. The list is a "listbox"
// window of the private class below, created as a pop-up with the combo box
// as creation parameter; it reports to the combo box instead of its owner.
#pragma once

#include "platform/kernel/types.h"
#include "platform/user/messages.h"

namespace z::controls {

constexpr LPCWSTR kComboListClass = u"ComboLBox";

// To the list, after it was shown with the capture: wParam nonzero when the
// mouse button that opened it is still down (its release is not a pick).
constexpr UINT kComboListTrack = WM_USER + 0x3F00;
// To the combo box: the user picked item wParam (as an int), or -1 for none
// (a click outside, or the capture went elsewhere).
constexpr UINT kComboListDone = WM_USER + 0x3F01;

}  // namespace z::controls
