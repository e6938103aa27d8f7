// Shared set-up of the capture tool's tests: the program's instance, a
// clean settings key and a folder of their own.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/capture_settings.h"
#include "platform/kernel/kernel.h"
#include "shell/regkey.h"
#include "tests/support/test_support.h"
#include "ui/app_instance.h"

namespace z::test {

inline std::u16string Device(const std::string& host) { return z::DevicePath(host); }

// A file that cannot be opened reads as an empty string.
inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
  // The temporary stream is closed at the end of this statement, so the bytes are written out
  // before the caller goes on.
  std::ofstream(path, std::ios::binary) << bytes;
}

// The settings live in the registry and would carry over from one test to the next, so SetUp
// deletes their key. A derived fixture that overrides SetUp must call this one before it uses
// folder or stores a setting.
class AppTest : public testing::Test {
 protected:
  void SetUp() override {
    SetAppInstance(GetModuleHandleW(nullptr));
    RegKey settings(nullptr, HKEY_LOCAL_MACHINE);
    settings.DeleteSubKey(kCaptureSettingsKey);
    folder = MakeTempDir("app");
  }

  void SetSetting(LPCWSTR name, LPCWSTR text) {
    RegKey settings(kCaptureSettingsKey, HKEY_LOCAL_MACHINE);
    // SetUp has deleted the key, so this Open has to be able to create it. A failed ASSERT leaves
    // only this helper, not the test that called it.
    ASSERT_TRUE(settings.Open(nullptr, true));
    ASSERT_TRUE(settings.SetString(name, text));
  }
  // Pass a typed number such as DWORD{40}: a bare 0 would be ambiguous with the text overload.
  void SetSetting(LPCWSTR name, DWORD value) {
    RegKey settings(kCaptureSettingsKey, HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(settings.Open(nullptr, true));
    ASSERT_TRUE(settings.SetDword(name, value));
  }
  std::u16string GetString(LPCWSTR name) {
    RegKey settings(kCaptureSettingsKey, HKEY_LOCAL_MACHINE);
    WCHAR text[MAX_PATH] = {};
    // An absent key and an unreadable value give the same marker.
    if (!settings.Open(nullptr, false) || !settings.GetString(name, text, MAX_PATH)) return u"<missing>";
    return text;
  }
  bool GetDword(LPCWSTR name, DWORD* value) {
    RegKey settings(kCaptureSettingsKey, HKEY_LOCAL_MACHINE);
    return settings.Open(nullptr, false) && settings.GetDword(name, value);
  }

  std::string folder;  // host path of this test's own folder
};

}  // namespace z::test
