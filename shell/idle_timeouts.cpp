/*
 * Switches the device between its own idle time-outs and long ones, with a file-wide record of
 * what was changed. Switching on reads the time-outs before it alters anything, then holds the
 * screen and resets the idle timer; switching off undoes just what the record says was done. Calls
 * do not nest: one "off" ends any number of "on" calls.
 */
#include "shell/idle_timeouts.h"

#include "platform/desktop/screen_saver.h"
#include "platform/kernel/kernel.h"

namespace {

// Nearly nine hours (32000 / 3600 = 8.9).
constexpr DWORD kAwakeSeconds = 32000;
constexpr UINT kStoreAndBroadcast = SPIF_UPDATEINIFILE | SPIF_SENDCHANGE;

struct SavedTimeouts {
  DWORD battery = 0;
  DWORD external = 0;
  DWORD wakeup = 0;
  // True while the three values above are the ones to put back; kept apart from screenHeld because
  // the screen can be held with no time-out replaced.
  bool replaced = false;
  bool screenHeld = false;
};

SavedTimeouts saved;

bool ReadTimeouts(SavedTimeouts* into) {
  return SystemParametersInfoW(SPI_GETBATTERYIDLETIMEOUT, 0, &into->battery, 0) &&
         SystemParametersInfoW(SPI_GETEXTERNALIDLETIMEOUT, 0, &into->external, 0) &&
         SystemParametersInfoW(SPI_GETWAKEUPIDLETIMEOUT, 0, &into->wakeup, 0);
}

void WriteTimeouts(DWORD battery, DWORD external, DWORD wakeup) {
  SystemParametersInfoW(SPI_SETBATTERYIDLETIMEOUT, battery, nullptr, kStoreAndBroadcast);
  SystemParametersInfoW(SPI_SETEXTERNALIDLETIMEOUT, external, nullptr, kStoreAndBroadcast);
  SystemParametersInfoW(SPI_SETWAKEUPIDLETIMEOUT, wakeup, nullptr, kStoreAndBroadcast);
}

BOOL Suspend() {
  if (!saved.replaced) {
    // Read into a local, so a failure halfway leaves the saved values as they were.
    SavedTimeouts read;
    if (!ReadTimeouts(&read)) return 0;
    // Any non-zero time-out would turn the device off.
    if (read.battery || read.external || read.wakeup) {
      saved.battery = read.battery;
      saved.external = read.external;
      saved.wakeup = read.wakeup;
      saved.replaced = true;
      // Values of 60, 0 and 60 all become 32000, and "off" writes back 60, 0 and 60. When all
      // three are 0 nothing is written and replaced stays false.
      WriteTimeouts(kAwakeSeconds, kAwakeSeconds, kAwakeSeconds);
    }
  }
  if (!saved.screenHeld) {
    z::shell::HoldScreenAwake();
    saved.screenHeld = true;
  }
  // Runs on repeated "on" calls as well, so each of them restarts the idle count.
  SystemIdleTimerReset();
  return 1;
}

}  // namespace

BOOL SuspendIdleTimeouts(BOOL on) {
  if (on) return Suspend();
  if (saved.replaced) {
    saved.replaced = false;
    WriteTimeouts(saved.battery, saved.external, saved.wakeup);
  }
  if (saved.screenHeld) {
    z::shell::ReleaseScreenAwake();
    saved.screenHeld = false;
  }
  return 1;
}
