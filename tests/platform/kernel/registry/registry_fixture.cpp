/*
 * Gives each test a database in a new temporary folder, and wraps the registry calls so that a
 * failed create or write is recorded as a test failure. GetDword instead returns the result for
 * the caller to judge.
 */
#include "tests/platform/kernel/registry/registry_fixture.h"

#include "tests/support/test_support.h"

void RegistryTest::SetUp() {
  db_path_ = z::test::MakeTempDir("registry") + "/registry.sqlite3";
  ZRegSetDatabasePath(db_path_.c_str());
}

void RegistryTest::TearDown() { ZRegSetDatabasePath(nullptr); }

HKEY RegistryTest::Create(HKEY root, LPCWSTR path, REGSAM access) {
  HKEY key = nullptr;
  EXPECT_EQ(RegCreateKeyExW(root, path, 0, nullptr, 0, access, nullptr, &key, nullptr), ERROR_SUCCESS);
  // Stays null if the create failed; otherwise the caller must close it.
  return key;
}

void RegistryTest::SetDword(HKEY key, LPCWSTR name, DWORD value) {
  EXPECT_EQ(RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value),
            ERROR_SUCCESS);
}

void RegistryTest::SetString(HKEY key, LPCWSTR name, std::u16string_view text) {
  // A view need not end in a terminator, yet the stored size counts one: "jpg" is written as 8
  // bytes.
  const std::u16string copy(text);
  EXPECT_EQ(RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(copy.c_str()),
                           static_cast<DWORD>((copy.size() + 1) * sizeof(WCHAR))),
            ERROR_SUCCESS);
}

LONG RegistryTest::GetDword(HKEY key, LPCWSTR name, DWORD* value) {
  DWORD size = sizeof *value;
  return RegQueryValueExW(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(value), &size);
}
