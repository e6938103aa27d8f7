// Keeping the backlight on: the backlight, display power and screen-saver
// settings are replaced in the registry (the user's values kept under
// HKLM\SOFTWARE\Zerko\Shell\SystemBackup) and put back afterwards; the
// desktop's screen saver is held off meanwhile. Every change is announced
// through the named event "BackLightChangeEvent".
#pragma once

#include "platform/kernel/types.h"

// A call with the state of the previous call does nothing; the state
// starts off.
void KeepBacklightOn(BOOL on);

// Override: saves the current 32-bit value (unless a saved one is already
// there, which belongs to the user) and writes value. Restore: writes the
// saved value back and forgets it. 0 when the key does not open, else 1.
BOOL OverrideRegDword(HKEY root, LPCWSTR keyPath, LPCWSTR valueName, BOOL override, DWORD value);
