// Each registry test works on its own database file.
#pragma once

#include "platform/kernel/registry.h"

#include <gtest/gtest.h>

#include <string>

class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Creates (or opens) root\path; fails the test when it cannot.
  static HKEY Create(HKEY root, LPCWSTR path, REGSAM access = KEY_ALL_ACCESS);
  static void SetDword(HKEY key, LPCWSTR name, DWORD value);
  static void SetString(HKEY key, LPCWSTR name, std::u16string_view text);

  std::string db_path_;
};
