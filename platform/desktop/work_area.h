// The part of the screen that windows may cover (without the desktop's
// panels), in screen coordinates.
#pragma once

#include "platform/kernel/types.h"

namespace z::shell {

RECT WorkArea();

}  // namespace z::shell
