// Undoing the per-row filters of PNG image data.
#pragma once

#include <cstddef>

#include "platform/kernel/types.h"

// Restores row (size bytes) in place. unit: bytes per complete pixel, at
// least 1; prior: the row above, already restored, or null for the first
// row. Both may be read (not written) one byte beyond size. False for a
// filter type the format does not know.
bool UnfilterRow(BYTE type, BYTE* row, const BYTE* prior, std::size_t size, int unit);
