// Activation and focus inside the manager (internal; lock not held).
#pragma once

#include "platform/kernel/types.h"

namespace z::user {

// Makes a top-level window of the calling thread the active one: WM_ACTIVATE
// to the one losing it and to this one (whose default handling takes the
// focus). how: WA_ACTIVE or WA_CLICKACTIVE.
void Activate(HWND top, WORD how);
// The host made another window active: the thread's active window (if it is
// `top`) becomes inactive and loses the focus.
void Deactivate(HWND top);
// The active window is being destroyed or hidden: the owner takes over when
// it can.
void DeactivateDestroyed(HWND top, HWND owner);

}  // namespace z::user
