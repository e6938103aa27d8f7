/*
 * Walks a fixed table of registry values and passes each to OverrideRegDword, which either backs
 * up and replaces a value or puts the backup back. The last requested state lives in this process,
 * but the backups live in the registry and outlast it. Values left replaced by an interrupted run
 * therefore come back at the next switch on followed by a switch off. The change is announced
 * last, when the settings are already written.
 */
#include "shell/backlight.h"

#include "platform/desktop/screen_saver.h"
#include "platform/kernel/kernel.h"

#include <iterator>

namespace {

constexpr LPCWSTR kBackupKey = u"SOFTWARE\\Zerko\\Shell\\SystemBackup";
constexpr LPCWSTR kBacklightKey = u"ControlPanel\\Backlight";

struct Setting {
  LPCWSTR key;
  LPCWSTR name;
  DWORD replacement;
};
// Backups are filed under the value name alone, so names must differ between entries. The first
// entry also decides which root the whole table uses.
constexpr Setting kSettings[] = {
    {kBacklightKey, u"BatteryTimeout", 0x7FFFFFFF},
    {kBacklightKey, u"ACTimeout", 0x7FFFFFFF},
    {u"ControlPanel\\Power", u"Display", 0xFFFFFFFF},
    {u"ControlPanel\\ScreenSaver", u"Mode", 1},
};

BOOL lastState = 0;

// Owns one open key.
class OpenKey {
 public:
  // On failure the key stays null; reads then give false and writes do nothing, so callers need
  // not test it first.
  OpenKey(HKEY root, LPCWSTR path, REGSAM access, bool create) {
    const LONG result = create ? RegCreateKeyExW(root, path, 0, nullptr, 0, access, nullptr, &key_, nullptr)
                               : RegOpenKeyExW(root, path, 0, access, &key_);
    if (result != ERROR_SUCCESS) key_ = nullptr;
  }
  // A copy would close the same handle twice.
  OpenKey(const OpenKey&) = delete;
  OpenKey& operator=(const OpenKey&) = delete;
  ~OpenKey() {
    if (key_) RegCloseKey(key_);
  }
  HKEY Get() const { return key_; }

  bool ReadDword(LPCWSTR name, DWORD* value) const {
    DWORD size = sizeof *value;
    // The size test rejects shorter values, such as one of 2 bytes; longer ones already fail in
    // the query.
    return key_ && RegQueryValueExW(key_, name, nullptr, nullptr, reinterpret_cast<LPBYTE>(value), &size) ==
                       ERROR_SUCCESS && size == sizeof *value;
  }
  void WriteDword(LPCWSTR name, DWORD value) const {
    if (key_) RegSetValueExW(key_, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  }

 private:
  HKEY key_ = nullptr;
};

void SaveUnlessSaved(const OpenKey& key, LPCWSTR name) {
  DWORD current;
  if (!key.ReadDword(name, &current)) return;
  OpenKey backup(HKEY_LOCAL_MACHINE, kBackupKey, KEY_ALL_ACCESS, true);
  DWORD earlier;
  // A saved value is the user's own: a run that ended without restoring
  // must not have the next run save the replacement over it.
  if (!backup.ReadDword(name, &earlier)) backup.WriteDword(name, current);
}

void Restore(const OpenKey& key, LPCWSTR name) {
  OpenKey backup(HKEY_LOCAL_MACHINE, kBackupKey, KEY_ALL_ACCESS, false);
  DWORD earlier;
  // Without a backup the setting is left as it stands.
  if (!backup.ReadDword(name, &earlier)) return;
  key.WriteDword(name, earlier);
  // Deleted after the write, so the next override saves the value current at that time.
  RegDeleteValueW(backup.Get(), name);
}

void AnnounceChange() {
  // Opens the event when another process already made it, otherwise creates it. If nobody else
  // holds it, it disappears with the close below.
  HANDLE event = CreateEventW(nullptr, FALSE, FALSE, u"BackLightChangeEvent");
  if (!event) return;
  SetEvent(event);
  CloseHandle(event);
}

}  // namespace

BOOL OverrideRegDword(HKEY root, LPCWSTR keyPath, LPCWSTR valueName, BOOL override, DWORD value) {
  OpenKey key(root, keyPath, KEY_ALL_ACCESS, false);
  if (!key.Get()) return 0;
  if (override) {
    SaveUnlessSaved(key, valueName);
    key.WriteDword(valueName, value);
  } else {
    Restore(key, valueName);
  }
  return 1;
}

void KeepBacklightOn(BOOL on) {
  on = on ? 1 : 0;
  if (on == lastState) return;
  lastState = on;
  HKEY root = HKEY_CURRENT_USER;
  // This call both changes the first setting and probes the root: if the backlight key does not
  // open under the current user, the machine root serves for it and for all later entries. Later
  // keys that do not open are skipped.
  if (!OverrideRegDword(root, kSettings[0].key, kSettings[0].name, on, kSettings[0].replacement)) {
    root = HKEY_LOCAL_MACHINE;
    OverrideRegDword(root, kSettings[0].key, kSettings[0].name, on, kSettings[0].replacement);
  }
  for (std::size_t i = 1; i < std::size(kSettings); ++i) {
    OverrideRegDword(root, kSettings[i].key, kSettings[i].name, on, kSettings[i].replacement);
  }
  if (on) z::shell::HoldScreenAwake();
  else z::shell::ReleaseScreenAwake();
  AnnounceChange();
}
