// Real folders below the test's temporary HOME, addressed by device path.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/kernel/kernel.h"
#include "tests/support/test_support.h"

namespace z::test {

inline std::u16string Device(const std::filesystem::path& host) {
  return z::DevicePath(host.string());
}

inline void WriteFile(const std::filesystem::path& path, const std::string& contents) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << contents;
}

}  // namespace z::test
