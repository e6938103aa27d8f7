// Real files in a temporary folder, addressed by device paths.
#pragma once

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/kernel/paths.h"
#include "platform/kernel/types.h"
#include "tests/support/test_support.h"

// A path in this test program's own temporary folder.
inline std::string TempFile(const std::string& name) {
  static const std::string dir = z::test::MakeTempDir("files");
  return dir + "/" + name;
}

inline std::u16string Device(const std::string& host) { return z::DevicePath(host); }

inline void WriteHostFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string ReadHostFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
