// A test client that paints a known pattern onto the root window of the
// X server in DISPLAY.
#pragma once

#include "platform/kernel/types.h"

namespace z::test {

// The pattern's colour at (x, y), already representable at `depth` bits.
COLORREF PatternColor(int x, int y, int depth);

// Paints the whole root window with the pattern through its own connection,
// and waits until the server has done it. False when no server answers.
bool PaintRootPattern(int depth);

}  // namespace z::test
