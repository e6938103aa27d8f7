// Bytes the internet tests serve and check: a pattern that shows any byte
// out of place.
#pragma once

#include <fstream>
#include <string>

namespace z::test {

inline std::string PatternBytes(size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  return bytes;
}

inline void WritePatternFile(const std::string& path, size_t size) {
  std::ofstream(path, std::ios::binary) << PatternBytes(size);
}

}  // namespace z::test
