// The backlight settings replaced and restored, with the user's values kept
// under the backup key, and the change announced.
#include <gtest/gtest.h>

#include "platform/kernel/kernel.h"
#include "shell/backlight.h"

namespace {

// Each test writes known registry values, switches the override on and off, and reads back both
// the setting and its copy under kBackup. Switching on saves the old value there under the same
// name before replacing it; switching off puts it back and removes the copy. The tests empty the
// backup first, because a leftover value would be taken for the user's own. KeepBacklightOn also
// remembers its state between calls, so its tests end with it off.
constexpr LPCWSTR kBackup = u"SOFTWARE\\Zerko\\Shell\\SystemBackup";

void WriteDword(HKEY root, LPCWSTR key, LPCWSTR name, DWORD value) {
  HKEY handle;
  // Opens the key or creates it with its parents. A failed assertion leaves only this helper, not
  // the calling test.
  ASSERT_EQ(RegCreateKeyExW(root, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &handle, nullptr), ERROR_SUCCESS);
  RegSetValueExW(handle, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  RegCloseKey(handle);
}

// The value, or -1 when there is none.
long long ReadDword(HKEY root, LPCWSTR key, LPCWSTR name) {
  HKEY handle;
  if (RegOpenKeyExW(root, key, 0, KEY_READ, &handle) != ERROR_SUCCESS) return -1;
  DWORD value = 0, size = sizeof value;
  const LONG result = RegQueryValueExW(handle, name, nullptr, nullptr, reinterpret_cast<LPBYTE>(&value), &size);
  RegCloseKey(handle);
  // The wider type keeps -1 apart from a stored 0xFFFFFFFF, which comes back as 4294967295.
  return result == ERROR_SUCCESS ? static_cast<long long>(value) : -1;
}

// The result is ignored because the key may not exist yet.
void ClearBackup() { RegDeleteKeyW(HKEY_LOCAL_MACHINE, kBackup); }

TEST(OverrideRegDword, ExistingBackupIsNeverOverwritten) {
  ClearBackup();
  WriteDword(HKEY_CURRENT_USER, u"ControlPanel\\Test", u"Value", 30);
  EXPECT_TRUE(OverrideRegDword(HKEY_CURRENT_USER, u"ControlPanel\\Test", u"Value", TRUE, 1000));
  // A run that ended without restoring, then the next run's override.
  EXPECT_TRUE(OverrideRegDword(HKEY_CURRENT_USER, u"ControlPanel\\Test", u"Value", TRUE, 1000));
  // Still 30: had the second call saved again, the backup would hold the replacement 1000 and the
  // user's value would be lost.
  EXPECT_EQ(ReadDword(HKEY_LOCAL_MACHINE, kBackup, u"Value"), 30);
  EXPECT_TRUE(OverrideRegDword(HKEY_CURRENT_USER, u"ControlPanel\\Test", u"Value", FALSE, 0));
  EXPECT_EQ(ReadDword(HKEY_CURRENT_USER, u"ControlPanel\\Test", u"Value"), 30);
  EXPECT_EQ(ReadDword(HKEY_LOCAL_MACHINE, kBackup, u"Value"), -1);
}

TEST(OverrideRegDword, RestoreWithoutBackupLeavesTheValueAndMissingKeyFails) {
  ClearBackup();
  WriteDword(HKEY_CURRENT_USER, u"ControlPanel\\Test", u"Other", 7);
  // Having nothing to restore counts as success and leaves the 7 in place.
  EXPECT_TRUE(OverrideRegDword(HKEY_CURRENT_USER, u"ControlPanel\\Test", u"Other", FALSE, 0));
  EXPECT_EQ(ReadDword(HKEY_CURRENT_USER, u"ControlPanel\\Test", u"Other"), 7);
  // A missing key is a failure, and the override does not create the value.
  EXPECT_FALSE(OverrideRegDword(HKEY_CURRENT_USER, u"ControlPanel\\Missing", u"Other", TRUE, 1));
  EXPECT_EQ(ReadDword(HKEY_CURRENT_USER, u"ControlPanel\\Missing", u"Other"), -1);
}

TEST(KeepBacklightOn, ReplacesOnceRestoresAndAnnounces) {
  ClearBackup();
  RegDeleteKeyW(HKEY_CURRENT_USER, u"ControlPanel");
  WriteDword(HKEY_CURRENT_USER, u"ControlPanel\\Backlight", u"BatteryTimeout", 30);
  WriteDword(HKEY_CURRENT_USER, u"ControlPanel\\Backlight", u"ACTimeout", 60);
  WriteDword(HKEY_CURRENT_USER, u"ControlPanel\\Power", u"Display", 120);
  WriteDword(HKEY_CURRENT_USER, u"ControlPanel\\ScreenSaver", u"Mode", 0);
  // The event resets itself, so each successful wait uses up one announcement and the next wait
  // sees only a new one.
  HANDLE announced = CreateEventW(nullptr, FALSE, FALSE, u"BackLightChangeEvent");

  KeepBacklightOn(FALSE);  // the state starts off: nothing happens
  EXPECT_EQ(WaitForSingleObject(announced, 0), WAIT_TIMEOUT);

  KeepBacklightOn(TRUE);
  EXPECT_EQ(WaitForSingleObject(announced, 0), WAIT_OBJECT_0);
  EXPECT_EQ(ReadDword(HKEY_CURRENT_USER, u"ControlPanel\\Backlight", u"BatteryTimeout"), 0x7FFFFFFF);
  EXPECT_EQ(ReadDword(HKEY_CURRENT_USER, u"ControlPanel\\Backlight", u"ACTimeout"), 0x7FFFFFFF);
  EXPECT_EQ(ReadDword(HKEY_CURRENT_USER, u"ControlPanel\\Power", u"Display"), 0xFFFFFFFF);
  EXPECT_EQ(ReadDword(HKEY_CURRENT_USER, u"ControlPanel\\ScreenSaver", u"Mode"), 1);
  EXPECT_EQ(ReadDword(HKEY_LOCAL_MACHINE, kBackup, u"BatteryTimeout"), 30);

  KeepBacklightOn(TRUE);  // the same state again: nothing
  EXPECT_EQ(WaitForSingleObject(announced, 0), WAIT_TIMEOUT);
  // The backup still holds 60 and not 0x7FFFFFFF, so the repeated call saved nothing.
  EXPECT_EQ(ReadDword(HKEY_LOCAL_MACHINE, kBackup, u"ACTimeout"), 60);

  KeepBacklightOn(FALSE);
  EXPECT_EQ(WaitForSingleObject(announced, 0), WAIT_OBJECT_0);
  EXPECT_EQ(ReadDword(HKEY_CURRENT_USER, u"ControlPanel\\Backlight", u"BatteryTimeout"), 30);
  EXPECT_EQ(ReadDword(HKEY_CURRENT_USER, u"ControlPanel\\Backlight", u"ACTimeout"), 60);
  EXPECT_EQ(ReadDword(HKEY_CURRENT_USER, u"ControlPanel\\Power", u"Display"), 120);
  EXPECT_EQ(ReadDword(HKEY_CURRENT_USER, u"ControlPanel\\ScreenSaver", u"Mode"), 0);
  // An emptied backup lets the next switch-on save whatever the user has set by then.
  EXPECT_EQ(ReadDword(HKEY_LOCAL_MACHINE, kBackup, u"BatteryTimeout"), -1);
  CloseHandle(announced);
}

TEST(KeepBacklightOn, MachineSettingsWhenTheUserHasNone) {
  ClearBackup();
  // With no user key present, the override has to fall back to the machine's settings.
  RegDeleteKeyW(HKEY_CURRENT_USER, u"ControlPanel");
  WriteDword(HKEY_LOCAL_MACHINE, u"ControlPanel\\Backlight", u"BatteryTimeout", 15);
  KeepBacklightOn(TRUE);
  EXPECT_EQ(ReadDword(HKEY_LOCAL_MACHINE, u"ControlPanel\\Backlight", u"BatteryTimeout"), 0x7FFFFFFF);
  KeepBacklightOn(FALSE);
  EXPECT_EQ(ReadDword(HKEY_LOCAL_MACHINE, u"ControlPanel\\Backlight", u"BatteryTimeout"), 15);
  // Removed so that the machine value cannot influence tests that run later.
  RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"ControlPanel");
}

}  // namespace
