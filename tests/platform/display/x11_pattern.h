// A test client that paints a known pattern onto the root window of the
// X server in DISPLAY, and readers for what other tools capture.
#pragma once

#include <string>
#include <vector>

#include "platform/kernel/types.h"

namespace z::test {

// The pattern's colour at (x, y), already representable at `depth` bits.
COLORREF PatternColor(int x, int y, int depth);

// Paints the whole root window with the pattern through its own connection,
// and waits until the server has done it. False when no server answers.
bool PaintRootPattern(int depth);

// The pixels of a binary PPM (P6) file, row by row; empty when unreadable.
std::vector<COLORREF> ReadPpm(const std::string& path, int* width, int* height);

}  // namespace z::test
