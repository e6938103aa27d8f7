// Reading reference pictures stored as binary PPM.
#pragma once

#include <string>
#include <vector>

#include "platform/kernel/types.h"

namespace z::test {

// The pixels of a P6 file with 8-bit channels, row by row; empty when unreadable.
std::vector<COLORREF> ReadPpm(const std::string& path, int* width, int* height);

}  // namespace z::test
