/*
 * Hands a fixture's path back unchanged, recording a non-fatal test failure when nothing exists
 * there.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/test_support.h"

namespace z::test {

std::string Fixture(const std::string& path) {
  std::error_code error;
  if (!std::filesystem::exists(path, error)) ADD_FAILURE() << "missing test data: " << path;
  return path;
}

}  // namespace z::test
