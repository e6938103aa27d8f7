// Input from the display (internal): events become messages in the queue of
// the window's thread; the key and button state the messages carry.
#pragma once

#include "platform/display/driver.h"
#include "platform/kernel/types.h"

namespace z::user {

// The display's event sink (any thread).
void HandleDisplayEvent(const display::Event& event);

// Where the pointer was last seen, screen coordinates (lock held).
POINT CursorScreenPos();

}  // namespace z::user
