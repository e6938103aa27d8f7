// Pixel memory made ahead of a bitmap known to come (the copy of the screen
// a capture is about to make), with its pages already in place, so that the
// bitmap's first writes take no page faults.
#pragma once

#include <cstddef>

#include "platform/kernel/types.h"

namespace z::gdi {

// Keeps one zeroed block of `bytes`, its pages touched, replacing any block
// kept before. False when there is no memory for it.
bool ReservePixels(std::size_t bytes);
// The kept block when it has exactly `bytes` (the caller then owns it and
// frees it with std::free), else null.
BYTE* TakeReservedPixels(std::size_t bytes);

}  // namespace z::gdi
