// Sums of whole square blocks of 8-bit channels, the box scaler's shortcut
// for whole-number steps, where every edge weight is zero and a destination
// channel is the rounded mean of its block.
#pragma once

#include <cstddef>
#include <cstdint>

namespace z::scaling {

// sums[i] = bytes[i] (first) or sums[i] += bytes[i].
void StartColumnSums(std::uint16_t* sums, const std::uint8_t* bytes, std::size_t count);
void AddColumnSums(std::uint16_t* sums, const std::uint8_t* bytes, std::size_t count);

}  // namespace z::scaling
