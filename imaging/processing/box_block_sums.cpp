#include "imaging/processing/box_block_sums.h"

namespace z::scaling {

// Plain loops the compiler widens; the AVX2 clone is chosen at load time on
// processors that have it.
__attribute__((target_clones("avx2", "default"))) void StartColumnSums(std::uint16_t* sums,
                                                                        const std::uint8_t* bytes,
                                                                        std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) sums[i] = bytes[i];
}

__attribute__((target_clones("avx2", "default"))) void AddColumnSums(std::uint16_t* sums, const std::uint8_t* bytes,
                                                                      std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) sums[i] = static_cast<std::uint16_t>(sums[i] + bytes[i]);
}

}  // namespace z::scaling
