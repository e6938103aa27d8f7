// The palette indices of one row of a 1-, 2-, 4- or 8-bit picture, one per
// byte, for encoders that take 8-bit indices.
#pragma once

#include "platform/kernel/types.h"

// out holds width bytes.
void UnpackIndices(const BYTE* row, int bitCount, int width, BYTE* out);
