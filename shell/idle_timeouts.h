// Keeping the device awake while something long runs: the idle time-outs
// are replaced by 32000 seconds and put back afterwards; the desktop's
// screen saver and display power saving are held off meanwhile.
#pragma once

#include "platform/kernel/types.h"

// On: saves the battery, external-power and wake-up time-outs and, when any
// of them would turn the device off, replaces all three; a second "on"
// keeps the values saved by the first. Off: puts the saved values back.
// Both reset the idle timer (on) and give 1; a failing read gives 0.
BOOL SuspendIdleTimeouts(BOOL on);
