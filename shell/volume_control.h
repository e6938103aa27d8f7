// The storage driver's control call on the volume that holds a folder.
#pragma once

#include "platform/kernel/types.h"

// Opens "\<folder>\Vol:" and sends it the volume control 0x70220 (which
// flushes the volume's file system); 0 when the volume does not open.
BOOL SendVolumeControl(LPCWSTR folder);
