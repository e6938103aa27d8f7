// Each registry test works on its own database file.
#pragma once

#include "platform/kernel/registry.h"

#include <gtest/gtest.h>

#include <string>

class RegistryTest : public ::testing::Test {
 public:
  // Creates (or opens) root\path; fails the test when it cannot.
  static HKEY Create(HKEY root, LPCWSTR path, REGSAM access = KEY_ALL_ACCESS);
  static void SetDword(HKEY key, LPCWSTR name, DWORD value);
  static void SetString(HKEY key, LPCWSTR name, std::u16string_view text);
  // Reads a 32-bit value; the query's result.
  static LONG GetDword(HKEY key, LPCWSTR name, DWORD* value);

 protected:
  void SetUp() override;
  void TearDown() override;

  std::string db_path_;
};
